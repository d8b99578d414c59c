// The I/O window's detail pane: its mouse, keys and menus.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frontend/host/qt_text.h"
#include "frontend/windows/tio_info.h"
#include "frontend/windows/tio_pane_support.h"
#include "frontend/windows/tio_window.h"
#include "iowindow/db/io_database.h"
#include "iowindow/db/io_guard.h"
#include "iowindow/db/io_put_format.h"
#include "iowindow/db/io_target_access.h"
#include "iowindow/db/io_tree.h"

// Turns mouse, wheel and key events on the detail pane into selections, popup menus and edits of
// the entry on show. A mouse press is converted to a character cell and sorted by IoDetailMode,
// then by whether the entry holds string items, and the first region that fits takes it. Keys go
// to GroupKey, StringItemKey or RegisterKey; when one of these returns false, keyPressEvent hands
// the key to the window's list. The handlers share IoCurrentEntry, IoGroupMember and
// IoLastSelectedNode with the window, so a selection made here is what the next drawing and the
// next menu work on.
void TIOInfo::OpenValueMenu(const IoField* f, QPoint global) {
  std::vector<IoMenuItem> names;
  // Value ids run from firstValue up to, but not including, valuesEnd. The id equal to
  // currentValue gets the check mark.
  for (u32 id = f->firstValue; id < f->valuesEnd; ++id)
    if (const IoValue* v = IoValueRecord(id))
      names.push_back({FromCp932(IoPoolText(v->name)), true, id == f->currentValue});
  const int chosen = IoPopupMenu(names, global);
  if (chosen < 0) return;
  if (const IoValue* v = IoValueRecord(f->firstValue + static_cast<u32>(chosen))) {
    PutFieldValue(f, v->value);
    // currentValue holds a value id, not a position in the menu: with firstValue 40, choosing
    // index 2 stores 42. The record lookup gives const pointers, hence the cast.
    const_cast<IoField*>(f)->currentValue = static_cast<u16>(f->firstValue + chosen);
  }
}

void TIOInfo::AskFieldEdit(const IoField* f, QPoint global) {
  if (IoPopupMenu(IoOneItem("値の変更(&C).."), global) == 0) EditField(f);
}

void TIOInfo::EditStringItem(u16 index) {
  const IoField* f = IoFieldRecord(index);
  // An index without a record, or a field of another kind, opens no editor.
  if (!f || f->kind != IoFieldStr) return;
  const u16 parameter = f->itemParameter;
  // A field of width 8 asks for 9 cells and a limit of 17. The callback reports success only when
  // IoWriteItemText returns 0.
  RunEditor(f->column, f->row, f->width + 1, FromCp932(IoReadItemText(parameter)), 2 * f->width + 1,
            [&](const QString& typed) { return IoWriteItemText(parameter, ToCp932(typed).c_str()) == 0; });
}

// Row 0 is the group's own line, so members count from 1 along the sibling chain: row 3 is reached
// after following nextSibling twice. Returns 0 when there is no group, for row 0, and for a row
// past the last member or at PlaneRows and beyond.
u16 TIOInfo::MemberNode(int row) const {
  const IoNode* group = IoNodeRecord(IoShownGroup);
  int at = 1;
  for (u16 id = group ? group->firstChild : 0; id && at < PlaneRows; ++at) {
    const IoNode* member = IoNodeRecord(id);
    if (!member) break;
    if (at == row) return id;
    id = member->nextSibling;
  }
  return 0;
}

void TIOInfo::mousePressEvent(QMouseEvent* event) {
  const RedrawHold hold(this);
  owner_->SetDetailFocus(1);
  if (event->button() == Qt::RightButton) {
    ContextMenu(event->globalPosition().toPoint());
  } else if (event->button() == Qt::LeftButton && IoDetailMode != IoDetailNone) {
    const QPoint cell = CellOf(event->position().toPoint());
    const int column = cell.x(), row = cell.y();
    // Menus opened with this point start one character to the right of the click, leaving the
    // clicked cell uncovered.
    const QPoint beside = event->globalPosition().toPoint() + QPoint(charWidth_, 0);
    if (IoDetailMode == IoDetailGroup) {
      // only a row that holds a member
      if (row >= 1 && row <= memberCount_) IoGroupMember = static_cast<u16>(row);
    } else if (IoCurrentEntry.flags & IoNodeStringItem) {
      for (u16 i = 0; i < IoCurrentEntry.fieldCount; ++i) {
        const IoField* f = IoFieldRecord(i);
        // The column range is half open: a field at column 10 with width 4 takes clicks on columns
        // 10 to 13.
        if (!f || f->kind != IoFieldStr || f->row != row || column < f->column || column >= f->column + f->width) continue;
        IoCurrentEntry.selectedItem = i;
        // The choice also goes into the node's own record, because TIOWindow::SelectLine copies
        // IoCurrentEntry from there when the list comes back to this entry.
        if (IoNode* node = IoNodeRecord(IoLastSelectedNode)) node->selectedItem = i;
        // The popup menu blocks until it is answered, so the new selection is drawn before it
        // opens.
        DrawNow();
        if (IoPopupMenu(IoOneItem("ﾃﾞｰﾀの変更(&D).."), event->globalPosition().toPoint()) == 0) EditStringItem(i);
        break;
      }
    } else if (row == 2 && column >= RdColumn && column <= RdColumn + 1) {
      // A press only notes the button, 1 for read and 2 for write. The access itself waits for
      // mouseReleaseEvent.
      pressed_ = 1;
    } else if (row == 2 && column >= WrColumn && column <= WrColumn + 1) {
      pressed_ = 2;
    } else if (row == 2 && BitAtColumn(column) >= 0) {
      const u32 bit = 1u << BitAtColumn(column);
      // The loop does not stop at a match: where masks overlap, SelectField is called for each
      // field holding the bit, the last one in item order coming last.
      for (u16 i = 0; i < IoCurrentEntry.fieldCount; ++i)
        if (const IoField* f = IoFieldRecord(i); f && (f->mask & bit)) SelectField(i);
    } else if (row == 1 && column >= DataColumn && column <= DataColumn + 7) {
      if (IoPopupMenu(IoOneItem("ｱﾄﾞﾚｽの変更(&A).."), beside) == 0) EditAddress();
    } else if (row == 2 && column >= DataColumn && column < DataColumn + 2 * IoCurrentEntry.width) {
      if (IoPopupMenu(IoOneItem("ﾃﾞｰﾀの変更(&D).."), beside) == 0) EditData();
    } else {
      const int valueColumn = 20 + IoCurrentEntry.extraLabelWidth;
      // Each field is tried by its name first, then by what it shows as its value. The first hit
      // ends the search.
      for (u16 i = 0; i < IoCurrentEntry.fieldCount; ++i) {
        const IoField* f = IoFieldRecord(i);
        if (!f) continue;
        const int nameLength = static_cast<int>(std::strlen(IoPoolText(f->name)));
        if (row == f->row && column >= 2 && column < 2 + nameLength) {
          SelectField(i);
          break;
        }
        // This kind has a place on the pane for each of its values, so a click on one sets it
        // directly, without a menu.
        if (f->kind == IoFieldFlagAll) {
          bool hit = false;
          for (u32 id = f->firstValue; id < f->valuesEnd && !hit; ++id) {
            const IoValue* v = IoValueRecord(id);
            // With extraLabelWidth 4 and nameOffset 6 the name starts at column 30. A missing
            // record gets 0 here and is turned down by the test of v below.
            const int start = v ? valueColumn + v->nameOffset : 0;
            if (v && v->row == row && column >= start &&
                column < start + static_cast<int>(std::strlen(IoPoolText(v->name)))) {
              PutFieldValue(f, v->value);
              SelectField(i);
              hit = true;
            }
          }
          if (hit) break;
          continue;
        }
        // kinds 2 and 3: only the shown name or number
        int shownColumn, shownRow, shownLength;
        // The three outputs are looked at only after ShownValue has returned true; the order of
        // the tests matters.
        if (!ShownValue(f, &shownColumn, &shownRow, &shownLength) || row != shownRow || column < shownColumn ||
            column >= shownColumn + shownLength)
          continue;
        SelectField(i);
        if (f->kind == IoFieldFlag)
          OpenValueMenu(f, beside);
        else if (f->kind == IoFieldValue)
          AskFieldEdit(f, beside);
        break;
      }
    }
  }
  Redraw();
}

// Completes a press on the read or write button. Letting go anywhere but on the same two cells
// cancels it, as with an ordinary push button.
void TIOInfo::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const RedrawHold hold(this);
  const int button = pressed_;
  // Cleared before the button runs, so the press is used up whichever way the release ends.
  pressed_ = 0;
  const QPoint cell = CellOf(event->position().toPoint());
  const int start = button == 1 ? RdColumn : WrColumn;
  if (cell.y() == 2 && cell.x() >= start && cell.x() <= start + 1) {
    if (button == 1)
      ReadButton();
    else
      WriteButton();
  }
  Redraw();
}

void TIOInfo::mouseDoubleClickEvent(QMouseEvent* event) {
  const RedrawHold hold(this);
  owner_->SetDetailFocus(1);
  const QPoint cell = CellOf(event->position().toPoint());
  if (IoDetailMode == IoDetailGroup) {
    // a member's name acts as Enter, the group's own line as Esc
    if (cell.y() == 0) {
      // Both group cases return early, since GroupKey moves the list or the focus itself and the
      // refresh at the end is not wanted on top.
      GroupKey(Qt::Key_Escape);
      return;
    }
    const std::string row = RowText(cell.y());
    // Member names start at column 3 and blanks do not count. The length test must come before the
    // row is indexed.
    if (cell.y() <= memberCount_ && cell.x() >= 3 && cell.x() < static_cast<int>(row.size()) && row[cell.x()] != ' ') {
      IoGroupMember = static_cast<u16>(cell.y());
      Redraw();
      GroupKey(Qt::Key_Return);
      return;
    }
  } else if (IoDetailMode == IoDetailEntry && !(IoCurrentEntry.flags & IoNodeStringItem) && cell.y() == 2) {
    const int bit = BitAtColumn(cell.x());
    const IoField* f = IoFieldRecord(IoCurrentEntry.selectedItem);
    // Only bits of the selected field can be flipped: for bit 5 the mask must contain 0x20, and
    // that bit of defaultValue is then inverted. Nothing is written to the register here; the pane
    // is just marked as changed.
    if (bit >= 0 && f && (f->mask & (1u << bit))) {
      IoCurrentEntry.defaultValue ^= 1u << bit;
      IoCurrentEntry.flags &= static_cast<u16>(~IoNodeNotRead);
      changed_ = true;
    }
  }
  owner_->Refresh(1);
}

void TIOInfo::EditSelectedData() {
  if (IoCurrentEntry.flags & IoNodeStringItem)
    EditStringItem(IoCurrentEntry.selectedItem);
  else
    EditData();
}

void TIOInfo::ReloadDefinition() { owner_->ReloadDefinition(); }

void TIOInfo::ContextMenu(QPoint global) {
  if (IoDetailMode != IoDetailEntry) return;
  // the items in their order (a null text is a separator), when each can be
  // chosen and what it does
  enum When : u8 { Always, OnRegister, OnFieldHelp };
  struct Item {
    const char* text;
    When when;
    void (TIOInfo::*action)();
  };
  // The index returned by IoPopupMenu is used directly on this table, so separators must keep
  // their own slots.
  static const Item items[] = {
      {"説明文の表示(&H)", OnFieldHelp, &TIOInfo::ShowFieldHelp},
      {nullptr, Always, nullptr},
      {"読み出し(&R)", OnRegister, &TIOInfo::ReadButton},
      {"書き込み(&W)", OnRegister, &TIOInfo::WriteButton},
      {nullptr, Always, nullptr},
      {"ｱﾄﾞﾚｽの変更(&A)..", OnRegister, &TIOInfo::EditAddress},
      {"ﾃﾞｰﾀの変更(&D)..", Always, &TIOInfo::EditSelectedData},
      {nullptr, Always, nullptr},
      {"ﾍﾟｰｼﾞ複写(&C)", Always, &TIOInfo::PageCopy},
      {nullptr, Always, nullptr},
      {"定義ﾌｧｲﾙの読込み(&L)", Always, &TIOInfo::ReloadDefinition},
  };
  const bool reg = !(IoCurrentEntry.flags & IoNodeStringItem);
  const IoField* selected = IoFieldRecord(IoCurrentEntry.selectedItem);
  // Indexed by When, so the order here must follow the enumerators. Field help needs a register
  // entry whose selected field has a help position.
  const bool enabled[] = {true, reg, reg && selected && selected->helpPosition};
  std::vector<IoMenuItem> menu;
  for (const Item& item : items)
    menu.push_back(item.text ? IoMenuItem{QString::fromUtf8(item.text), enabled[item.when]} : IoMenuItem{});
  const int chosen = IoPopupMenu(menu, global);
  if (chosen >= 0 && items[chosen].action) (this->*items[chosen].action)();
}

// Up and Down walk through the fields, Left and Right change the selected one. Returning false
// leaves the key to the list.
bool TIOInfo::RegisterKey(QKeyEvent* event) {
  const int key = event->key();
  const int count = IoCurrentEntry.fieldCount;
  const int selected = IoCurrentEntry.selectedItem;
  const IoField* f = IoFieldRecord(static_cast<u32>(selected));
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    const int next = selected + (key == Qt::Key_Up ? -1 : 1);
    if (next < 0 || next >= count) {
      ScrollStep(key);  // at the first or last field the view moves instead
    } else {
      SelectField(next);
      if (const IoField* n = IoFieldRecord(static_cast<u32>(next)))
        MakeVisible(2, n->row, static_cast<int>(std::strlen(IoPoolText(n->name))));
    }
    Redraw();
    return true;
  }
  if ((key != Qt::Key_Left && key != Qt::Key_Right) || !f) return false;
  IoCurrentEntry.flags &= static_cast<u16>(~IoNodeNotRead);
  const int valueColumn = 20 + IoCurrentEntry.extraLabelWidth;
  if (f->kind == IoFieldFlagAll && f->valuesEnd > f->firstValue) {
    // steps to the neighbouring value, wrapping around
    const u32 n = f->valuesEnd - f->firstValue;
    // A currentValue outside the field's range counts as the first value, so Right then goes to
    // the second.
    const u32 at = f->currentValue >= f->firstValue && f->currentValue < f->valuesEnd ? f->currentValue - f->firstValue : 0;
    // Adding n before subtracting 1 keeps the unsigned sum from going below zero: with four
    // values, Left from 0 gives (0 + 4 - 1) % 4 = 3.
    const u32 next = key == Qt::Key_Right ? (at + 1) % n : (at + n - 1) % n;
    if (const IoValue* v = IoValueRecord(f->firstValue + next)) {
      PutFieldValue(f, v->value);
      MakeVisible(valueColumn + v->nameOffset, v->row, static_cast<int>(std::strlen(IoPoolText(v->name))));
    }
  } else if (f->kind == IoFieldFlag || f->kind == IoFieldValue) {
    int column, row, length;
    DrawNow();
    ShownValue(f, &column, &row, &length);
    MakeVisible(column, row, length);
    // Worked out after MakeVisible, because the scroll position enters the sum: column 30 with
    // left_ at 10 lies 20 characters in. The extra row puts the menu below the value.
    const QPoint under = mapToGlobal(QPoint((column - left_) * charWidth_, (row - top_ + 1) * rowHeight_));
    if (f->kind == IoFieldFlag)
      OpenValueMenu(f, under);
    else
      AskFieldEdit(f, under);
  }
  Redraw();
  return true;
}

// Enter edits the selected string and the arrows move between strings. It returns false, passing
// the key on, when no field is selected, when Enter meets another kind of field, and for keys it
// does not know.
bool TIOInfo::StringItemKey(int key) {
  const IoNode& e = IoCurrentEntry;
  const u16 current = e.selectedItem;
  const IoField* at = IoFieldRecord(current);
  if (!at) return false;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (at->kind != IoFieldStr) return false;
    MakeVisible(at->column, at->row, at->width);
    DrawNow();
    EditStringItem(current);
    Redraw();
    return true;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return false;
  int target = -1;
  if (key == Qt::Key_Left || key == Qt::Key_Right) {
    // the previous or next "str" item in item order, when it lies that way
    const int step = key == Qt::Key_Left ? -1 : 1;
    for (int i = current + step; i >= 0 && i < e.fieldCount; i += step) {
      const IoField* f = IoFieldRecord(static_cast<u32>(i));
      if (!f || f->kind != IoFieldStr) continue;
      // Only the first string met in that direction is considered. If it lies the wrong way, for
      // instance at the start of the next line, target stays -1 and the view scrolls instead.
      if (step < 0 ? f->column < at->column : f->column > at->column) target = i;
      break;
    }
  } else {
    // the nearest line above or below, then the column closest to this one
    int bestRow = -1, bestDistance = 0;
    for (int i = 0; i < e.fieldCount; ++i) {
      const IoField* f = IoFieldRecord(static_cast<u32>(i));
      if (!f || f->kind != IoFieldStr) continue;
      const bool ahead = key == Qt::Key_Up ? f->row < at->row : f->row > at->row;
      if (!ahead) continue;
      const int distance = std::abs(static_cast<int>(f->column) - static_cast<int>(at->column));
      // Going Up from row 8 past strings on rows 3, 5 and 5, row 3 is taken first and then gives
      // way to row 5. The second one on row 5 wins only if its column is strictly closer, so a tie
      // keeps the earlier item.
      const bool nearer = bestRow < 0 || (key == Qt::Key_Up ? f->row > bestRow : f->row < bestRow);
      if (nearer || (f->row == bestRow && distance < bestDistance)) {
        bestRow = f->row;
        bestDistance = distance;
        target = i;
      }
    }
  }
  if (target < 0) {
    ScrollStep(key);
  } else {
    IoCurrentEntry.selectedItem = static_cast<u16>(target);
    if (IoNode* node = IoNodeRecord(IoLastSelectedNode)) node->selectedItem = static_cast<u16>(target);
    const IoField* f = IoFieldRecord(static_cast<u32>(target));
    MakeVisible(f->column, f->row, f->width);
  }
  Redraw();
  return true;
}

// Serves the group view, and also Esc and Backspace while an entry is shown. Up and Down stop at
// the first and last member without scrolling further.
bool TIOInfo::GroupKey(int key) {
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    const int next = IoGroupMember + (key == Qt::Key_Up ? -1 : 1);
    if (next >= 1 && next <= memberCount_) {
      IoGroupMember = static_cast<u16>(next);
      MakeVisible(3, next, 1);
    }
    Redraw();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const u16 member = IoGroupMember >= 1 && IoGroupMember <= memberCount_ ? MemberNode(IoGroupMember) : 0;
    // The 1 marks the first member, should the target be a group itself. With no valid member the
    // key is still used up.
    if (member) owner_->MoveListTo(member, 1);
    return true;
  }
  if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
    // to the parent group, with this entry marked among its members
    const u16 shown = IoLastSelectedNode;
    const u16 parent = IoGuardedCall<u16>([&] { return IoParentNode(shown); }, 0);
    // A node without a parent has nowhere to go up to, so the keyboard returns to the list.
    if (!parent) {
      owner_->SetDetailFocus(0);
      return true;
    }
    u16 position = 1;
    const IoNode* group = IoNodeRecord(parent);
    // Counts siblings until the node just left is reached: if it is the third child, position ends
    // at 3.
    for (u16 id = group ? group->firstChild : 0; id && id != shown && position < PlaneRows; ++position) {
      const IoNode* n = IoNodeRecord(id);
      if (!n) break;
      id = n->nextSibling;
    }
    owner_->MoveListTo(parent, position);
    return true;
  }
  return false;
}

void TIOInfo::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Plain Tab switches between list and pane; with Ctrl held it is treated like other keys.
  if (key == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier)) {
    owner_->SetDetailFocus(IoDetailFocus ^ 1);
    return;
  }
  if (!IoDetailFocus || IoDetailMode == IoDetailNone) {
    owner_->ViewKeyPress(event);
    return;
  }
  bool done = false;
  {
    const RedrawHold hold(this);
    if ((event->modifiers() & Qt::ShiftModifier) &&
        (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
      ScrollStep(key);
      Redraw();
      return;
    }
    // Tested before the mode, so that Esc goes up to the parent from a register or string entry as
    // well.
    if (key == Qt::Key_Escape || key == Qt::Key_Backspace)
      done = GroupKey(key);
    else if (IoDetailMode == IoDetailGroup)
      done = GroupKey(key);
    else if (IoCurrentEntry.flags & IoNodeStringItem)
      done = StringItemKey(key);
    else
      done = RegisterKey(event);
  }
  if (!done) owner_->ViewKeyPress(event);
}

void TIOInfo::wheelEvent(QWheelEvent* event) {
  event->accept();
  // three rows a notch (120); parts of a notch add up, a sideways turn moves
  // no row
  wheelRest_ += event->angleDelta().y() * 3;
  // Division rounds toward zero and the remainder stays in wheelRest_, in both directions: a delta
  // of -50 adds -150, which moves one row and leaves -30.
  const int rows = wheelRest_ / 120;
  if (rows == 0) return;
  wheelRest_ -= rows * 120;
  ScrollView(left_, top_ - rows);
  Redraw();
}
