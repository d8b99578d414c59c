// The evaluator's single-instance state words.
#include "debuginfo/evaluator/evaluate.h"

// Gives storage to the words that the parser and its callers share, starting in command-language
// mode.
i16 EvaluatorMode = 0;
const char* EvalCursor = "";
u32 EvalScopeAddress = 0;
ScopeRange ExpressionScopeRange = {0, 0};
u32 FetchResultValue = 0;
i16 FetchResultFlag = 0;
bool EvalValueUnused = false;
u32 EvalEnclosingOwner = 0;
