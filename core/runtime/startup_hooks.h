// Start-up and command-loop steps that other parts of the core provide.
#pragma once

void InitEmulator(int again);
void AllocMacroStore();
// InitDebugInfoStore: debuginfo/store/debug_info_store.h
void OpenKeyFiles();
void PostKeyModeStatus();
void DrawInitialCodeArea();
void LoadStateFile();
void FinishTargetStop();
void RecoverAfterAbort();
void SetPeriodicCheckPeriod(unsigned ms);
