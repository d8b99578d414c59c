// THelpViewer: the help window. It shows the program's own help set (HTML
// topics under "help/" beside the program, indexed by "help/contexts.txt":
// a context id, a topic and a keyword a line) in a text browser, opened at
// a context or at a keyword; the index beside it selects the topic shown,
// and the search narrows it to the keywords and topics holding the text.
#pragma once
#include <QMultiMap>
#include <QString>
#include <QWidget>

class QListWidgetItem;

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
  // The index narrowed to the text, opened at the keyword it begins.
  void ShowKeyword(const QString& keyword);
  // Whether the index entry shows for the search text: its keyword or its
  // topic's text holds it (any letter case).
  bool Matches(const QListWidgetItem* item, const QString& text) const;
  QTextBrowser* Browser() const { return browser_; }
  QListWidget* Keywords() const { return keywords_; }
  QString CurrentTopic() const { return current_; }

 private:
  void Open(const QString& topic);
  void FilterKeywords(const QString& text);
  // Selects the topic's first index entry (the search is cleared when it
  // hides the entry).
  void SelectInIndex(const QString& topic);
  void ReadTopicTexts();
  void OpenFirstMatch();

  QString directory_;
  QMap<unsigned, QString> topics_;         // context id to topic
  QMultiMap<QString, QString> keywordTopics_;  // keyword to topic
  QMap<QString, QString> topicTexts_;          // topic to its plain text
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
