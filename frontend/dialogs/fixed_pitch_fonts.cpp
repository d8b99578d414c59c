// The Font dialog's list of faces kept to fixed-pitch faces.
#include "frontend/dialogs/fixed_pitch_fonts.h"

#include <QComboBox>
#include <QFont>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringListModel>

#include <memory>

namespace {
// The dialog's first list view is its list of faces.
QListView* FaceList(QFontDialog& dialog) {
  const QList<QListView*> lists = dialog.findChildren<QListView*>();
  return lists.isEmpty() ? nullptr : lists.first();
}

void KeepGridFaces(QFontDialog& dialog, const QString& current) {
  QListView* list = FaceList(dialog);
  auto* model = list ? qobject_cast<QStringListModel*>(list->model()) : nullptr;
  if (!model) return;
  QStringList faces;
  for (const QString& family : model->stringList())
    if (IsGridFace(family)) faces << family;
  if (faces == model->stringList()) return;
  model->setStringList(faces);
  qsizetype row = faces.indexOf(current);
  if (row < 0) row = 0;
  // the dialog follows its list: face, styles and sizes of the row
  if (!faces.isEmpty()) list->setCurrentIndex(model->index(static_cast<int>(row)));
}
bool Slanted(const QString& style) {
  return style.contains("Italic", Qt::CaseInsensitive) || style.contains("Oblique", Qt::CaseInsensitive);
}

// Another face keeps the style's slant: an upright face is not swapped for
// the new face's oblique one when their style names differ ("Regular",
// "Book").
void KeepSlant(QFontDialog& dialog, bool slanted) {
  const QList<QListView*> lists = dialog.findChildren<QListView*>();
  if (lists.size() < 2 || dialog.currentFont().italic() == slanted) return;
  QListView* styles = lists.at(1);
  const QAbstractItemModel* model = styles->model();
  for (int row = 0; model && row < model->rowCount(); ++row) {
    const QString style = model->index(row, 0).data().toString();
    if (Slanted(style) == slanted && !style.contains("Bold", Qt::CaseInsensitive)) {
      styles->setCurrentIndex(model->index(row, 0));
      return;
    }
  }
}
}  // namespace

bool IsGridFace(const QString& family) {
  static QHash<QString, bool> known;
  auto it = known.find(family);
  if (it != known.end()) return *it;
  QFont font(family);
  font.setPixelSize(16);
  const QFontMetrics metrics(font);
  const int advance = metrics.horizontalAdvance(QLatin1Char('0'));
  bool fixed = advance > 0;
  for (char c = ' '; fixed && c <= '~'; ++c) fixed = metrics.horizontalAdvance(QLatin1Char(c)) == advance;
  known.insert(family, fixed);
  return fixed;
}

void OfferGridFacesOnly(QFontDialog& dialog) {
  KeepGridFaces(dialog, dialog.currentFont().family());
  // The slant is the user's while the face stays; another face keeps it.
  struct Chosen {
    QString family;
    bool slanted;
  };
  auto chosen = std::make_shared<Chosen>(Chosen{dialog.currentFont().family(), dialog.currentFont().italic()});
  QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog, chosen](const QFont& font) {
    if (font.family() == chosen->family) {
      chosen->slanted = font.italic();
      return;
    }
    chosen->family = font.family();
    KeepSlant(dialog, chosen->slanted);
  });
  // a change of the writing system lists every face again: keep them after it
  if (auto* systems = dialog.findChild<QComboBox*>())
    QObject::connect(systems, &QComboBox::activated, &dialog,
                     [&dialog] { KeepGridFaces(dialog, dialog.currentFont().family()); });
}
