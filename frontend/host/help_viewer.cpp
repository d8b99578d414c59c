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

#include "frontend/app/ks_frame.h"
#include "frontend/app/program_directory.h"

namespace {
constexpr unsigned kContents = 1002;
const char* const kIndexFile = "contexts.txt";
}  // namespace

QString HelpDirectory() { return QString::fromStdString(ProgramDirectory) + "help/"; }

THelpViewer::THelpViewer(const QString& directory) : directory_(directory) {
  setObjectName("THelpViewer");
  setWindowTitle("KESTRAM ﾍﾙﾌﾟ");
  resize(760, 560);
  QFile index(directory + kIndexFile);
  if (index.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&index);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const QStringList fields = line.split('\t');
      if (fields.size() < 3) continue;
      bool ok = false;
      const unsigned context = fields[0].toUInt(&ok);
      if (!ok) continue;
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
    item->setData(Qt::UserRole, it.value());
  }
  connect(contents, &QPushButton::clicked, this, [this] { ShowContext(kContents); });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(search_, &QLineEdit::textChanged, this, &THelpViewer::FilterKeywords);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < keywords_->count(); ++i)
      if (!keywords_->item(i)->isHidden()) {
        Open(keywords_->item(i)->data(Qt::UserRole).toString());
        return;
      }
  });
  connect(keywords_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Open(item->data(Qt::UserRole).toString()); });
  connect(keywords_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Open(item->data(Qt::UserRole).toString()); });
}

QString THelpViewer::TopicOf(unsigned context) const {
  return topics_.value(context, topics_.value(kContents, "index.html"));
}

void THelpViewer::Open(const QString& topic) {
  current_ = topic;
  browser_->setSource(QUrl(topic));
}

void THelpViewer::ShowContext(unsigned context) {
  Open(TopicOf(context == 0 ? kContents : context));
  show();
  raise();
  activateWindow();
}

void THelpViewer::FilterKeywords(const QString& text) {
  for (int i = 0; i < keywords_->count(); ++i)
    keywords_->item(i)->setHidden(!keywords_->item(i)->text().startsWith(text, Qt::CaseInsensitive));
}

void THelpViewer::ShowKeyword(const QString& keyword) {
  search_->setText(keyword);
  FilterKeywords(keyword);
  if (!keyword.isEmpty()) {
    const auto it = keywordTopics_.lowerBound(keyword);
    if (it != keywordTopics_.end() && it.key().startsWith(keyword, Qt::CaseInsensitive)) Open(it.value());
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
  if (viewer) viewer->close();
}

THelpViewer* HelpViewer() {
  // A window of its own, as a help program's: a dialog's Help opens it while
  // the dialog blocks the main frame, and it must take the user's clicks
  // then. It goes with the main frame; the pointer forgets it then.
  if (!viewer) {
    auto* made = new THelpViewer(HelpDirectory());
    if (!made->Loaded()) {
      delete made;
      return nullptr;
    }
    if (MainFrame) QObject::connect(MainFrame, &QObject::destroyed, [] { delete viewer; });
    viewer = made;
  }
  return viewer;
}
