// The help window and the help set's index.
#include "frontend/host/help_viewer.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>

#include "frontend/app/ks_frame.h"
#include "frontend/app/program_directory.h"

namespace {
// Builds one help window from a tab-separated index and keeps the text browser, the keyword list
// and current_ on the same topic. The constructor fills the id and keyword maps first, because the
// list and the searchable plain texts are made from them. Context ids, index clicks and the
// search's Enter lead to Open, which moves the browser and selects the list entry; links, Back and
// Forward come in through sourceChanged instead. HelpViewer makes the shared window on demand and
// ties its life to the main frame.
constexpr unsigned kContents = 1002;
const char* const kIndexFile = "contexts.txt";
}  // namespace

QString HelpDirectory() { return QString::fromStdString(ProgramDirectory) + "help/"; }

THelpViewer::THelpViewer(const QString& directory) : directory_(directory) {
  setObjectName("THelpViewer");
  setWindowTitle("KESTRAM ﾍﾙﾌﾟ");
  resize(760, 560);
  // The names are joined without a separator, so directory must end in a slash, as HelpDirectory's
  // result does.
  QFile index(directory + kIndexFile);
  if (index.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&index);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const QStringList fields = line.split('\t');
      // A line needs an id, a topic and a keyword, parted by tabs; shorter lines and lines whose
      // id is not a number are skipped, and fields after the third are ignored.
      if (fields.size() < 3) continue;
      bool ok = false;
      const unsigned context = fields[0].toUInt(&ok);
      if (!ok) continue;
      // The first line of an id decides its topic; later lines with that id only add keywords. Id
      // 0 never enters the map, since ShowContext takes 0 as a request for the contents.
      if (context != 0 && !topics_.contains(context)) topics_.insert(context, fields[1]);
      keywordTopics_.insert(fields[2], fields[1]);
    }
  }
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* contents = new QPushButton("目次(&C)", this);
  auto* back = new QPushButton("戻る(&B)", this);
  auto* forward = new QPushButton("進む(&F)", this);
  search_ = new QLineEdit(this);
  search_->setObjectName("HelpSearch");
  search_->setPlaceholderText("ｷｰﾜｰﾄﾞ");
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addWidget(search_, 1);
  layout->addLayout(bar);
  auto* splitter = new QSplitter(this);
  keywords_ = new QListWidget(splitter);
  keywords_->setObjectName("HelpKeywords");
  browser_ = new QTextBrowser(splitter);
  browser_->setObjectName("HelpBrowser");
  browser_->setSearchPaths({directory});
  browser_->setOpenExternalLinks(true);
  splitter->setStretchFactor(1, 3);
  layout->addWidget(splitter, 1);
  for (auto it = keywordTopics_.begin(); it != keywordTopics_.end(); ++it) {
    auto* item = new QListWidgetItem(it.key(), keywords_);
    // The topic travels with the item, so one keyword listed for two topics gives two entries that
    // open different pages.
    item->setData(Qt::UserRole, it.value());
  }
  connect(contents, &QPushButton::clicked, this, [this] { ShowContext(kContents); });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(search_, &QLineEdit::textChanged, this, &THelpViewer::FilterKeywords);
  connect(search_, &QLineEdit::returnPressed, this, &THelpViewer::OpenFirstMatch);
  // a link followed in the text selects its topic too
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    const QString topic = url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString());
    // Open sets current_ before it moves the browser, so its own navigation normally ends here; a
    // link, Back or Forward gets past and updates the index.
    if (topic == current_) return;
    current_ = topic;
    SelectInIndex(topic);
  });
  // Has to follow the reading of the index, because the pages to load are taken from
  // keywordTopics_.
  ReadTopicTexts();
  connect(keywords_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Open(item->data(Qt::UserRole).toString()); });
  // A single click opens the topic even where the platform activates items only on a double click
  // or Enter.
  connect(keywords_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Open(item->data(Qt::UserRole).toString()); });
}

QString THelpViewer::TopicOf(unsigned context) const {
  // An unknown id falls back to the contents' topic, and to index.html when the index has no line
  // for the contents either.
  return topics_.value(context, topics_.value(kContents, "index.html"));
}

void THelpViewer::Open(const QString& topic) {
  current_ = topic;
  browser_->setSource(QUrl(topic));
  SelectInIndex(topic);
}

void THelpViewer::SelectInIndex(const QString& topic) {
  QListWidgetItem* found = nullptr;
  for (int i = 0; i < keywords_->count() && !found; ++i)
    if (keywords_->item(i)->data(Qt::UserRole).toString() == topic) found = keywords_->item(i);
  if (!found) {
    keywords_->setCurrentItem(nullptr);
    return;
  }
  if (found->isHidden()) {
    // With its signals blocked, clearing the field does not run the filter through textChanged;
    // the direct call below shows all entries again, once.
    const QSignalBlocker quiet(search_);
    search_->clear();
    FilterKeywords(QString());
  }
  keywords_->setCurrentItem(found);
  keywords_->scrollToItem(found, QAbstractItemView::PositionAtCenter);
}

// Each page's topics as plain text: a topic runs from its anchor to the
// next one.
void THelpViewer::ReadTopicTexts() {
  static const QRegularExpression anchor("<a name=\"([^\"]+)\">");
  static const QRegularExpression tag("<[^>]*>");
  QSet<QString> pages;
  // The part before '#' is the page, and the set holds it once: "a.html#x" and "a.html#y" lead to
  // a single read of a.html.
  for (const QString& topic : keywordTopics_) pages.insert(topic.section('#', 0, 0));
  for (const QString& page : pages) {
    QFile file(directory_ + page);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString html = QString::fromUtf8(file.readAll());
    QString name;
    qsizetype from = 0;
    // Stores the text from the last anchor up to to under that anchor's name. Before the first
    // anchor name is empty, so the page's opening text is kept under the page alone.
    auto keep = [&](qsizetype to) {
      QString text = html.mid(from, to - from);
      text.remove(tag);
      // "&amp;" is replaced last: "&amp;lt;" then ends as the text "&lt;" and is not turned into
      // "<".
      text.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
      topicTexts_.insert(name.isEmpty() ? page : page + "#" + name, text.normalized(QString::NormalizationForm_KC));
    };
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      keep(m.capturedStart());
      name = m.captured(1);
      from = m.capturedStart();
    }
    // The last topic has no following anchor to end it, so it runs to the end of the page; a page
    // without anchors is stored whole here.
    keep(html.size());
  }
}

// Half-width and full-width kana and letters find each other ("ﾒﾓﾘ" finds
// "メモリ"): texts are compared in their compatibility form.
namespace {
QString Folded(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }
}  // namespace

bool THelpViewer::Matches(const QListWidgetItem* item, const QString& text) const {
  const QString folded = Folded(text);
  // An empty search shows every entry. The topic texts were already folded when they were read, so
  // only the keyword and the search text are folded here.
  if (folded.isEmpty() || Folded(item->text()).contains(folded, Qt::CaseInsensitive)) return true;
  return topicTexts_.value(item->data(Qt::UserRole).toString()).contains(folded, Qt::CaseInsensitive);
}

// Enter in the search: the keyword that is the text, else the first that
// begins with it, else the first that holds it, else the first topic that
// holds it.
void THelpViewer::OpenFirstMatch() {
  const QString text = search_->text();
  QListWidgetItem* best = nullptr;
  // Starts worse than the worst rank of 3, so any visible entry can be taken. Only a strictly
  // lower rank replaces the best: ranks 3, 1, 1 choose the second entry.
  int rank = 4;
  for (int i = 0; i < keywords_->count(); ++i) {
    QListWidgetItem* item = keywords_->item(i);
    // Visible entries have passed Matches, so rank 3 means that the topic's text holds the search.
    // This relies on the filter having run for the present text.
    if (item->isHidden()) continue;
    const QString keyword = Folded(item->text()), folded = Folded(text);
    const int r = keyword.compare(folded, Qt::CaseInsensitive) == 0 ? 0
                  : keyword.startsWith(folded, Qt::CaseInsensitive) ? 1
                  : keyword.contains(folded, Qt::CaseInsensitive)   ? 2
                                                                    : 3;
    if (r < rank) {
      rank = r;
      best = item;
    }
  }
  if (best) Open(best->data(Qt::UserRole).toString());
}

void THelpViewer::ShowContext(unsigned context) {
  Open(TopicOf(context == 0 ? kContents : context));
  show();
  raise();
  activateWindow();
  // laid out only now when the window first shows
  if (QListWidgetItem* item = keywords_->currentItem()) keywords_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void THelpViewer::FilterKeywords(const QString& text) {
  for (int i = 0; i < keywords_->count(); ++i) keywords_->item(i)->setHidden(!Matches(keywords_->item(i), text));
}

void THelpViewer::ShowKeyword(const QString& keyword) {
  search_->setText(keyword);
  // setText emits no textChanged when the field already holds this text, so the filter is also run
  // directly before the first match is looked for.
  FilterKeywords(keyword);
  // An empty keyword leaves the topic already shown in place; the contents are opened only if
  // nothing has been shown yet.
  if (!keyword.isEmpty()) {
    OpenFirstMatch();
  } else if (current_.isEmpty()) {
    Open(TopicOf(kContents));
  }
  show();
  raise();
  activateWindow();
  search_->setFocus();
}

namespace {
QPointer<THelpViewer> viewer;
}  // namespace

void CloseHelpViewer() {
  // Closing only hides the window, as it is not set to be deleted on close; the next HelpViewer
  // call returns the same one.
  if (viewer) viewer->close();
}

THelpViewer* HelpViewer() {
  // A window of its own, as a help program's: a dialog's Help opens it while
  // the dialog blocks the main frame, and it must take the user's clicks
  // then. It goes with the main frame; the pointer forgets it then.
  if (!viewer) {
    auto* made = new THelpViewer(HelpDirectory());
    // A failed load is not remembered, so the next call looks for the help set again.
    if (!made->Loaded()) {
      delete made;
      return nullptr;
    }
    // The pointer may already be null by then, and deleting null does nothing.
    if (MainFrame) QObject::connect(MainFrame, &QObject::destroyed, [] { delete viewer; });
    viewer = made;
  }
  return viewer;
}
