// THelpViewer: the help window. It shows the program's own help set (HTML
// topics under "help/" beside the program, indexed by "help/contexts.txt":
// a context id, a topic and a keyword a line) in a text browser, opened at
// a context or at the topics a keyword begins.
#pragma once
#include <QMultiMap>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

class THelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit THelpViewer(const QString& directory);

  // False when the help set is not there.
  bool Loaded() const { return !topics_.isEmpty(); }
  // The topic of a context (the contents for an unknown one).
  QString TopicOf(unsigned context) const;
  // Opens the topic of a context.
  void ShowContext(unsigned context);
  // The keyword list narrowed to the keywords that begin with the text.
  void ShowKeyword(const QString& keyword);
  QTextBrowser* Browser() const { return browser_; }
  QListWidget* Keywords() const { return keywords_; }
  QString CurrentTopic() const { return current_; }

 private:
  void Open(const QString& topic);
  void FilterKeywords(const QString& text);

  QString directory_;
  QMap<unsigned, QString> topics_;         // context id to topic
  QMultiMap<QString, QString> keywordTopics_;  // keyword to topic
  QTextBrowser* browser_;
  QLineEdit* search_;
  QListWidget* keywords_;
  QString current_;
};

// The help window (made on first use); null when the help set is missing.
THelpViewer* HelpViewer();
// Closes the help window when it is open (the main frame ends).
void CloseHelpViewer();
// The help set's directory: "help/" beside the program.
QString HelpDirectory();
