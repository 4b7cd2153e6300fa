#include <QSet>
#include <map>
#include "objects/reminder/ui/reminderlist.h"

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "objects/reminder/reminder.h"
#include "objects/reminder/reminderhost.h"
#include "objects/reminder/ui/reminderhistory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>

// --- the services of other windows ---------------------------------------------------

TReminderListServices &ReminderListServices() {
  static TReminderListServices services;
  return services;
}

// --- state pictures ------------------------------------------------------------------------

namespace {

const QColor kOff(0x9a, 0x9a, 0x9a);

// Draws one state picture on a 16 x 16 grid (scaled to the pixmap's size).
void PaintState(QPainter &p, TReminderState State, bool bOn) {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = bOn ? QColor(0x30, 0x30, 0x30) : kOff;
  switch (State) {
  case stEnabled: {
    // A disc with a tick (on) or an empty ring with a bar (off).
    if (bOn) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x2e, 0x9d, 0x3c));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.8), QPointF(11.5, 5.3)}));
    } else {
      p.setPen(QPen(kOff, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(2, 2, 12, 12));
      p.drawLine(QPointF(5, 8), QPointF(11, 8));
    }
    break;
  }
  case stMessage: {
    // A speech bubble with two text lines.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 13, 8.5), 2, 2);
    QPainterPath tail;
    tail.moveTo(4, 10.5);
    tail.lineTo(4, 14);
    tail.lineTo(7.5, 10.5);
    tail.closeSubpath();
    p.setPen(QPen(bOn ? QColor(0x1f, 0x5f, 0xb0) : kOff, 1.0));
    p.setBrush(bOn ? QColor(0x4a, 0x8b, 0xdb) : QColor(Qt::transparent));
    p.drawPath(bubble.united(tail));
    p.setPen(QPen(bOn ? QColor(Qt::white) : kOff, 1.0));
    p.drawLine(QPointF(4, 5.5), QPointF(12, 5.5));
    p.drawLine(QPointF(4, 8), QPointF(10, 8));
    break;
  }
  case stCountdown: {
    // An hourglass.
    const QColor glass = bOn ? QColor(0xd9, 0x7a, 0x12) : kOff;
    p.setPen(QPen(ink, 1.2));
    p.drawLine(QPointF(3.5, 1.5), QPointF(12.5, 1.5));
    p.drawLine(QPointF(3.5, 14.5), QPointF(12.5, 14.5));
    QPolygonF shape({QPointF(4.5, 2), QPointF(11.5, 2), QPointF(8.8, 8), QPointF(11.5, 14),
                     QPointF(4.5, 14), QPointF(7.2, 8)});
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(shape);
    if (bOn) {
      p.setPen(Qt::NoPen);
      p.setBrush(glass);
      p.drawPolygon(QPolygonF({QPointF(5.8, 3.2), QPointF(10.2, 3.2), QPointF(8, 7.3)}));
      p.drawPolygon(QPolygonF({QPointF(8, 10.5), QPointF(10.6, 13.4), QPointF(5.4, 13.4)}));
    }
    break;
  }
  case stSound: {
    // A loudspeaker with waves (on) or a cross (off).
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(4.5, 6), QPointF(8.5, 2.5),
                             QPointF(8.5, 13.5), QPointF(4.5, 10), QPointF(1.5, 10)}));
    p.setBrush(Qt::NoBrush);
    if (bOn) {
      p.setPen(QPen(QColor(0x1f, 0x5f, 0xb0), 1.3, Qt::SolidLine, Qt::RoundCap));
      p.drawArc(QRectF(6.5, 5, 5, 6), -60 * 16, 120 * 16);
      p.drawArc(QRectF(6, 2.5, 8.5, 11), -60 * 16, 120 * 16);
    } else {
      p.setPen(QPen(kOff, 1.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10.5, 5.5), QPointF(14.5, 10.5));
      p.drawLine(QPointF(14.5, 5.5), QPointF(10.5, 10.5));
    }
    break;
  }
  case stActions: {
    // A lightning bolt.
    p.setPen(QPen(bOn ? QColor(0x6a, 0x3d, 0x9a) : kOff, 1.0, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(bOn ? QColor(0xf2, 0xc2, 0x1b) : QColor(Qt::transparent));
    p.drawPolygon(QPolygonF({QPointF(9.5, 1), QPointF(3, 9), QPointF(7.5, 9), QPointF(6, 15),
                             QPointF(13, 6.5), QPointF(8.5, 6.5)}));
    break;
  }
  }
}

QIcon MakeStateIcon(TReminderState State, bool bOn) {
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.scale(size / 16.0, size / 16.0);
    PaintState(p, State, bOn);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// A row of the list: it owns its reminder.
class TReminderListItem : public QTreeWidgetItem {
public:
  explicit TReminderListItem(std::unique_ptr<TReminder> A_Reminder)
      : QTreeWidgetItem(UserType), Reminder(std::move(A_Reminder)) {}
  std::unique_ptr<TReminder> Reminder;
};

TReminder *ReminderOf(const QTreeWidgetItem *Item) {
  if (!Item || Item->type() != QTreeWidgetItem::UserType)
    return nullptr;
  return static_cast<const TReminderListItem *>(Item)->Reminder.get();
}

} // namespace

const QIcon &ReminderStateIcon(TReminderState State, bool bOn) {
  static std::array<std::array<QIcon, 2>, 5> icons;
  QIcon &icon = icons[size_t(State)][bOn ? 1 : 0];
  if (icon.isNull())
    icon = MakeStateIcon(State, bOn);
  return icon;
}

// --- re-entrance -------------------------------------------------------------------------

// Marks a stretch during which a reminder must not be freed: a reminder's own
// request, a tick, a modal window. Rows taken out meanwhile are freed once the
// outermost stretch has ended, from the event loop (the reminder that asked may
// still be on the stack then).
class TformReminderList::TBusy {
public:
  explicit TBusy(TformReminderList *A_List) : list(A_List) { ++list->iBusy; }
  ~TBusy() {
    if (--list->iBusy == 0 && !list->DisposedRows.empty())
      QMetaObject::invokeMethod(list, [l = list] { l->FreeDisposedRows(); }, Qt::QueuedConnection);
  }
  TBusy(const TBusy &) = delete;
  TBusy &operator=(const TBusy &) = delete;

private:
  TformReminderList *list;
};

// --- the window --------------------------------------------------------------------------

TformReminderList::TformReminderList(QWidget *parent) : TCommonForm(parent) {
  setObjectName(QStringLiteral("formReminderList"));
  AskQuestion = [this](const QString &sQuestion) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), sQuestion,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    return ExecDialog(box) == QMessageBox::Ok;
  };
  ExecDialog = [](QDialog &Dialog) { return GlobalServices().DialogDisplay(&Dialog); };

  CreateControls();

  TimerExecute = new TSecondTicker(this);
  connect(TimerExecute, &TSecondTicker::Tick, this, &TformReminderList::TimerExecuteTimer);
  TimerMorph = new QTimer(this);
  TimerMorph->setInterval(30);
  connect(TimerMorph, &QTimer::timeout, this, &TformReminderList::TimerMorphTimer);

  UpdateCheckBoxes(nullptr);
  UpdateActions();
  Translate();
}

TformReminderList::~TformReminderList() {
  TimerExecute->Stop();
  TimerMorph->stop();
  // The reminders go before the window's controls.
  while (lvData->topLevelItemCount() > 0)
    delete lvData->takeTopLevelItem(lvData->topLevelItemCount() - 1);
  DisposedRows.clear();
}

void TformReminderList::CreateControls() {
  lvData = new QTreeWidget(this);
  lvData->setColumnCount(colCount);
  lvData->setRootIsDecorated(false);
  lvData->setUniformRowHeights(true);
  lvData->setSelectionMode(QAbstractItemView::SingleSelection);
  lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvData->setAllColumnsShowFocus(true);
  lvData->setContextMenuPolicy(Qt::CustomContextMenu);
  lvData->header()->setStretchLastSection(false);
  lvData->header()->setSectionsMovable(false);
  lvData->header()->setSectionResizeMode(colTitle, QHeaderView::Stretch);
  lvData->header()->setSectionResizeMode(colNextRun, QHeaderView::ResizeToContents);
  for (int col = colEnabled; col < colCount; ++col)
    lvData->header()->setSectionResizeMode(col, QHeaderView::ResizeToContents);
  lvData->viewport()->installEventFilter(this);

  auto makeCheckBox = [this](TReminderState State) {
    auto *cb = new QCheckBox(this);
    cb->setIcon(ReminderStateIcon(State, true));
    connect(cb, &QCheckBox::clicked, this, [this, cb] { SwitchCheckBox(cb); });
    return cb;
  };
  cbEnableReminder = makeCheckBox(stEnabled);
  cbShowMessage = makeCheckBox(stMessage);
  cbShowCountdown = makeCheckBox(stCountdown);
  cbEnableSound = makeCheckBox(stSound);
  cbEnableActions = makeCheckBox(stActions);

  btAdd = new QPushButton(this);
  btEdit = new QPushButton(this);
  btCopy = new QPushButton(this);
  btDelete = new QPushButton(this);
  btUp = new QPushButton(this);
  btUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  btDown = new QPushButton(this);
  btDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  btExport = new QPushButton(this);
  btHelp = new QPushButton(this);
  connect(btAdd, &QPushButton::clicked, this, &TformReminderList::ReminderAdd);
  connect(btEdit, &QPushButton::clicked, this, &TformReminderList::ReminderEdit);
  connect(btCopy, &QPushButton::clicked, this, &TformReminderList::ReminderCopy);
  connect(btDelete, &QPushButton::clicked, this, &TformReminderList::ReminderDeleteSelected);
  connect(btUp, &QPushButton::clicked, this, &TformReminderList::ReminderMoveUp);
  connect(btDown, &QPushButton::clicked, this, &TformReminderList::ReminderMoveDown);
  connect(btExport, &QPushButton::clicked, this, &TformReminderList::ReminderExport);
  connect(btHelp, &QPushButton::clicked, this, [] { GlobalServices().ShowHelp(iHelpTopic); });

  pmList = new QMenu(this);
  mnAdd = pmList->addAction(QString(), this, &TformReminderList::ReminderAdd);
  mnEdit = pmList->addAction(QString(), this, &TformReminderList::ReminderEdit);
  mnCopy = pmList->addAction(QString(), this, &TformReminderList::ReminderCopy);
  mnDelete = pmList->addAction(QString(), this, &TformReminderList::ReminderDeleteSelected);
  pmList->addSeparator();
  mnMoveUp = pmList->addAction(QString(), this, &TformReminderList::ReminderMoveUp);
  mnMoveDown = pmList->addAction(QString(), this, &TformReminderList::ReminderMoveDown);
  pmList->addSeparator();
  mnHistory = pmList->addAction(QString(), this, [this] {
    if (TReminder *r = SelectedReminder())
      ShowHistory(r);
  });
  mnStopSound = pmList->addAction(QString(), this, &TformReminderList::StopSound);
  mnRefresh = pmList->addAction(QString(), this, &TformReminderList::LoadList);

  connect(lvData, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    UpdateActions();
    pmList->popup(lvData->viewport()->mapToGlobal(pos));
  });
  connect(lvData, &QTreeWidget::itemSelectionChanged, this, [this] {
    UpdateCheckBoxes(SelectedReminder());
    UpdateActions();
  });
  connect(lvData, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem *item, int column) { SwitchColumn(item, column); });
  connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int column) {
    if (column < colEnabled)
      ReminderEdit();
  });

  // Keys of the list: Insert adds, Ctrl+Delete deletes, Ctrl+Up/Down move.
  auto listKey = [this](const QKeySequence &key, void (TformReminderList::*handler)()) {
    auto *shortcut = new QShortcut(key, lvData);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, handler);
  };
  listKey(QKeySequence(Qt::Key_Insert), &TformReminderList::ReminderAdd);
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Delete), &TformReminderList::ReminderDeleteSelected);
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Up), &TformReminderList::ReminderMoveUp);
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Down), &TformReminderList::ReminderMoveDown);

  // The four switches that need an enabled reminder stand below its own switch.
  auto *states = new QGridLayout;
  states->addWidget(cbEnableReminder, 0, 0, 1, 4);
  states->addWidget(cbShowMessage, 1, 0);
  states->addWidget(cbShowCountdown, 1, 1);
  states->addWidget(cbEnableSound, 1, 2);
  states->addWidget(cbEnableActions, 1, 3);
  states->setColumnStretch(4, 1);

  auto *left = new QVBoxLayout;
  left->addWidget(lvData, 1);
  left->addLayout(states);

  auto *buttons = new QVBoxLayout;
  for (QPushButton *b : {btAdd, btEdit, btCopy, btDelete})
    buttons->addWidget(b);
  buttons->addSpacing(style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing) * 2);
  auto *moves = new QHBoxLayout;
  moves->addWidget(btUp);
  moves->addWidget(btDown);
  buttons->addLayout(moves);
  buttons->addStretch(1);
  buttons->addWidget(btExport);
  buttons->addWidget(btHelp);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  setTabOrder(lvData, cbEnableReminder);
  setTabOrder(cbEnableReminder, cbShowMessage);
  setTabOrder(cbShowMessage, cbShowCountdown);
  setTabOrder(cbShowCountdown, cbEnableSound);
  setTabOrder(cbEnableSound, cbEnableActions);
  setTabOrder(cbEnableActions, btAdd);
}

void TformReminderList::Translate() {
  QTreeWidgetItem *header = lvData->headerItem();
  header->setText(colTitle, Tr(3000, QStringLiteral("Reminder")));
  header->setText(colNextRun, Tr(3001, QStringLiteral("Next run")));
  const std::array<std::pair<int, QString>, 5> stateNames{{
      {colEnabled, Tr(3002, QStringLiteral("Enabled"))},
      {colMessage, Tr(3003, QStringLiteral("Message"))},
      {colCountdown, Tr(3004, QStringLiteral("Countdown"))},
      {colSound, Tr(3005, QStringLiteral("Sound"))},
      {colActions, Tr(3006, QStringLiteral("Actions"))},
  }};
  for (size_t i = 0; i < stateNames.size(); ++i) {
    const int col = stateNames[i].first;
    header->setText(col, QString());
    header->setIcon(col, ReminderStateIcon(TReminderState(i), true));
    header->setToolTip(col, stateNames[i].second);
    header->setData(col, Qt::AccessibleTextRole, stateNames[i].second);
  }

  cbEnableReminder->setText(Tr(3010, QStringLiteral("E&nable reminder")));
  cbShowMessage->setText(Tr(3011, QStringLiteral("Show &message")));
  cbShowCountdown->setText(Tr(3012, QStringLiteral("Show c&ountdown")));
  cbEnableSound->setText(Tr(3013, QStringLiteral("Enable &sound")));
  cbEnableActions->setText(Tr(3014, QStringLiteral("Enable ac&tions")));

  btAdd->setText(Tr(3020, QStringLiteral("&Add...")));
  btEdit->setText(Tr(3021, QStringLiteral("&Edit")));
  btCopy->setText(Tr(3022, QStringLiteral("&Copy")));
  btDelete->setText(Tr(3023, QStringLiteral("&Delete...")));
  const QString sUp = Tr(3024, QStringLiteral("Move reminder up"));
  const QString sDown = Tr(3025, QStringLiteral("Move reminder down"));
  btUp->setToolTip(sUp);
  btUp->setAccessibleName(sUp);
  btDown->setToolTip(sDown);
  btDown->setAccessibleName(sDown);
  btExport->setText(Tr(3026, QStringLiteral("E&xport...")));
  btExport->setToolTip(Tr(3027, QStringLiteral("Export the countdown to a web page")));
  btHelp->setText(Tr(309, QStringLiteral("Help")));

  mnAdd->setText(btAdd->text());
  mnEdit->setText(btEdit->text());
  mnCopy->setText(btCopy->text());
  mnDelete->setText(btDelete->text());
  mnMoveUp->setText(Tr(3030, QStringLiteral("Move &Up")));
  mnMoveDown->setText(Tr(3031, QStringLiteral("Move Do&wn")));
  mnHistory->setText(Tr(3032, QStringLiteral("&History")));
  mnStopSound->setText(Tr(3033, QStringLiteral("&Stop Sound")));
  mnRefresh->setText(Tr(3034, QStringLiteral("&Refresh")));
  mnDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  mnAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  for (QAction *a : {mnAdd, mnDelete})
    a->setShortcutVisibleInContextMenu(true);
  // The menu only shows the keys; the list's own shortcuts carry them out.
  for (QAction *a : {mnAdd, mnDelete})
    a->setShortcutContext(Qt::WidgetShortcut);

  for (int row = 0; row < RowCount(); ++row)
    UpdateStates(lvData->topLevelItem(row));
}

void TformReminderList::LogFailure(const char *sHandler, const QString &sText) const {
  AddToLog(QStringLiteral("TformReminderList.") + QLatin1String(sHandler) + QStringLiteral(": ") +
               sText,
           ltLevel0, ltDontShowMessage);
}

// --- start and end ---------------------------------------------------------------------

void TformReminderList::Init() {
  try {
    LoadList();
    TimerExecute->Start();
    TimerExecuteTimer();
    // The rules know their next run after their first tick.
    for (int row = 0; row < RowCount(); ++row)
      UpdateStates(lvData->topLevelItem(row));
  } catch (const std::exception &e) {
    LogFailure("Init", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::DeInit() {
  TimerExecute->Stop();
  TimerMorph->stop();
}

// --- rows ------------------------------------------------------------------------------

int TformReminderList::RowCount() const { return lvData->topLevelItemCount(); }

TReminder *TformReminderList::ReminderAt(int iRow) const {
  return ReminderOf(lvData->topLevelItem(iRow));
}

QTreeWidgetItem *TformReminderList::ItemOf(const TReminder *Reminder) const {
  if (!Reminder)
    return nullptr;
  for (int row = 0; row < RowCount(); ++row)
    if (ReminderAt(row) == Reminder)
      return lvData->topLevelItem(row);
  return nullptr;
}

int TformReminderList::RowOf(const TReminder *Reminder) const {
  QTreeWidgetItem *item = ItemOf(Reminder);
  return item ? lvData->indexOfTopLevelItem(item) : -1;
}

TReminder *TformReminderList::GetReminderByID(int iID) const {
  for (int row = 0; row < RowCount(); ++row)
    if (TReminder *r = ReminderAt(row); r && r->iObjectID == iID)
      return r;
  return nullptr;
}

TReminder *TformReminderList::SelectedReminder() const {
  const QList<QTreeWidgetItem *> selected = lvData->selectedItems();
  return selected.isEmpty() ? nullptr : ReminderOf(selected.first());
}

void TformReminderList::SelectRow(int iRow) {
  if (iRow >= 0 && iRow < RowCount())
    TGlobalServices::SetSelectedFocused(lvData, iRow);
}

void TformReminderList::DisposeRow(QTreeWidgetItem *Item) {
  const int row = lvData->indexOfTopLevelItem(Item);
  if (row < 0)
    return;
  std::unique_ptr<QTreeWidgetItem> taken(lvData->takeTopLevelItem(row));
  if (iBusy > 0)
    DisposedRows.push_back(std::move(taken));
}

void TformReminderList::FreeDisposedRows() {
  if (iBusy == 0)
    DisposedRows.clear();
}

void TformReminderList::UnLoadList() {
  // Without a selection the check boxes do not follow each row as it goes.
  lvData->clearSelection();
  while (RowCount() > 0)
    DisposeRow(lvData->topLevelItem(RowCount() - 1));
}

TReminder *TformReminderList::ObjectAdd(int iID, const TCustomIniFile *memIniFile) {
  try {
    auto reminder = std::make_unique<TReminder>(this);
    if (reminder->Load(iID, memIniFile, false) != 1)
      return nullptr;
    TReminder *r = reminder.get();
    auto *item = new TReminderListItem(std::move(reminder));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // After every row with the same or a lower order id.
    int pos = RowCount();
    for (int row = 0; row < RowCount(); ++row)
      if (ReminderAt(row)->iOrderID > r->iOrderID) {
        pos = row;
        break;
      }
    lvData->insertTopLevelItem(pos, item);
    UpdateStates(item);
    r->InitReminderCallBack(
        [this](int iOperationType, TReminder *Reminder) { ReminderCallBack(iOperationType, Reminder); });
    return r;
  } catch (const std::exception &e) {
    LogFailure("ObjectAdd", QString::fromUtf8(e.what()));
    return nullptr;
  }
}

void TformReminderList::LoadList() {
  try {
    UnLoadList();
    if (!formGlobal)
      return;
    const TMemIniFile ini(formGlobal->GetReminderIni());
    for (const QString &section : ini.ReadSections()) {
      // Only the reminders' own sections: "r_", "msg_", "action_" and "cd_" are
      // not numbers.
      bool ok = false;
      const int id = section.toInt(&ok, 10);
      if (ok && id > 0)
        ObjectAdd(id, &ini);
    }
    // Rule sections that belong to no reminder are left in the file, and said so.
    QSet<int> ids;
    for (int row = 0; row < RowCount(); ++row)
      ids.insert(ReminderAt(row)->iObjectID);
    for (const QString &section : ini.ReadSections()) {
      if (!section.startsWith(QStringLiteral("r_"), Qt::CaseInsensitive))
        continue;
      const int parent = ini.ReadInteger(section, QStringLiteral("ParentObjectID"), -1);
      if (!ids.contains(parent))
        AddToLog(QStringLiteral("TformReminderList.LoadList: rule section ") + section +
                     QStringLiteral(" belongs to no reminder (ParentObjectID ") +
                     QString::number(parent) + QStringLiteral("); it is skipped and kept in the file"),
                 ltLevel2, ltDontShowMessage);
    }
    SelectRow(0);
    Renumber();
    UpdateCheckBoxes(SelectedReminder());
    UpdateActions();
    QV_LOG(ltLevel3, ltDontShowMessage,
           QStringLiteral("LoadList: ") + QString::number(RowCount()) +
               QStringLiteral(" reminders"));
  } catch (const std::exception &e) {
    LogFailure("LoadList", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::Renumber() {
  // One write for all the rows that change: each reminder's own single-key
  // write would rewrite the whole file once per row.
  std::map<QString, std::unique_ptr<TMemIniFile>> files;
  for (int row = 0; row < RowCount(); ++row) {
    TReminder *r = ReminderAt(row);
    if (r->iOrderID == row)
      continue;
    r->iOrderID = row;
    if (r->iObjectID <= 0 || r->sIniFile.isEmpty())
      continue;
    auto &ini = files[r->sIniFile];
    if (!ini)
      ini = std::make_unique<TMemIniFile>(r->sIniFile);
    ini->WriteString(QString::number(r->iObjectID), QStringLiteral("OrderID"), QString::number(row));
  }
  for (const auto &[sFile, ini] : files)
    if (!ini->UpdateFile())
      LogFailure("Renumber", QStringLiteral("cannot write the order to ") + sFile);
}

void TformReminderList::SortRows() {
  TReminder *selected = SelectedReminder();
  std::vector<QTreeWidgetItem *> rows;
  while (RowCount() > 0)
    rows.push_back(lvData->takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
    return ReminderOf(a)->iOrderID < ReminderOf(b)->iOrderID;
  });
  for (QTreeWidgetItem *item : rows)
    lvData->addTopLevelItem(item);
  SelectRow(RowOf(selected));
}

// --- displaying a row ------------------------------------------------------------------

void TformReminderList::UpdateStates(TReminder *Reminder) {
  if (QTreeWidgetItem *item = ItemOf(Reminder))
    UpdateStates(item);
}

void TformReminderList::UpdateStates(QTreeWidgetItem *Item) {
  TReminder *r = ReminderOf(Item);
  if (!r)
    return;
  try {
    Item->setText(colTitle, r->GetDisplayTitle(40));
    int iRunType = 0;
    QString sNextRun;
    r->NextRunToString(iRunType, sNextRun, qv::Now());
    Item->setText(colNextRun, sNextRun);
    Item->setIcon(colEnabled, ReminderStateIcon(stEnabled, r->bObjectActive));
    // The other states mean nothing while the reminder is off: their cells stay blank.
    const std::array<std::pair<int, bool>, 4> states{{{colMessage, r->bMessageActive},
                                                      {colCountdown, r->bCountDownActive},
                                                      {colSound, r->bPlaySoundActive},
                                                      {colActions, r->bRunActionActive}}};
    for (size_t i = 0; i < states.size(); ++i)
      Item->setIcon(states[i].first, r->bObjectActive
                                         ? ReminderStateIcon(TReminderState(i + 1), states[i].second)
                                         : QIcon());
    if (Item->isSelected())
      UpdateCheckBoxes(r);
  } catch (const std::exception &e) {
    LogFailure("UpdateStates", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::UpdateCheckBoxes(const TReminder *Reminder) {
  bCheckBoxDisplay = true;
  const bool bActive = Reminder && Reminder->bObjectActive;
  cbEnableReminder->setEnabled(Reminder != nullptr);
  cbEnableReminder->setChecked(bActive);
  const std::array<std::pair<QCheckBox *, bool>, 4> boxes{
      {{cbShowMessage, Reminder && Reminder->bMessageActive},
       {cbShowCountdown, Reminder && Reminder->bCountDownActive},
       {cbEnableSound, Reminder && Reminder->bPlaySoundActive},
       {cbEnableActions, Reminder && Reminder->bRunActionActive}}};
  for (const auto &[box, bChecked] : boxes) {
    box->setChecked(bChecked);
    box->setEnabled(bActive);
  }
  bCheckBoxDisplay = false;
}

void TformReminderList::UpdateActions() {
  const int row = RowOf(SelectedReminder());
  const bool bSelected = row >= 0;
  const bool bEditor = bool(ReminderListServices().EditReminder);
  btAdd->setEnabled(bEditor);
  mnAdd->setEnabled(bEditor);
  btEdit->setEnabled(bEditor && bSelected);
  mnEdit->setEnabled(bEditor && bSelected);
  for (QWidget *w : {static_cast<QWidget *>(btCopy), static_cast<QWidget *>(btDelete)})
    w->setEnabled(bSelected);
  mnCopy->setEnabled(bSelected);
  mnDelete->setEnabled(bSelected);
  mnHistory->setEnabled(bSelected);
  btUp->setEnabled(bSelected && row > 0);
  mnMoveUp->setEnabled(bSelected && row > 0);
  btDown->setEnabled(bSelected && row < RowCount() - 1);
  mnMoveDown->setEnabled(bSelected && row < RowCount() - 1);
  btExport->setEnabled(bSelected && bool(ReminderListServices().ExportReminder));
}

// --- the ticks -------------------------------------------------------------------------

void TformReminderList::TimerExecuteTimer() { ExecuteReminders(1); }

void TformReminderList::TimerMorphTimer() { ExecuteReminders(2); }

void TformReminderList::ExecuteReminders(int a) {
  try {
    if (a == 2) {
      bool bAnimating = false;
      for (int row = 0; row < RowCount(); ++row) {
        TReminder *r = ReminderAt(row);
        r->ShowCountDownMorph();
        bAnimating = bAnimating || (r->FloatingForm && r->FloatingForm->IsMorphing());
      }
      if (!bAnimating)
        TimerMorph->stop();
      return;
    }
    if (a != 1 || bExecuting)
      return;
    bExecuting = true;
    TBusy busy(this);
    // A reminder's tick may change the list (a script, a window's request):
    // the rows of this tick are kept, and a row taken out meanwhile is skipped.
    std::vector<QTreeWidgetItem *> rows;
    rows.reserve(size_t(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
      rows.push_back(lvData->topLevelItem(row));
    for (QTreeWidgetItem *item : rows) {
      if (item->treeWidget() != lvData)
        continue;
      TReminder *r = ReminderOf(item);
      r->Execute();
      if (item->treeWidget() != lvData)
        continue;
      int iRunType = 0;
      QString sNextRun;
      r->NextRunToString(iRunType, sNextRun, qv::Now());
      if (item->text(colNextRun) != sNextRun)
        item->setText(colNextRun, sNextRun);
    }
    bExecuting = false;
    // Digits that change after this tick animate at the fast rate until they settle.
    if (!TimerMorph->isActive()) {
      for (int row = 0; row < RowCount(); ++row) {
        const TReminder *r = ReminderAt(row);
        if (r->FloatingForm && r->FloatingForm->IsMorphing()) {
          TimerMorph->start();
          break;
        }
      }
    }
  } catch (const std::exception &e) {
    bExecuting = false;
    LogFailure("ExecuteReminders", QString::fromUtf8(e.what()));
  }
}

// --- commands and requests -------------------------------------------------------------

void TformReminderList::ExecuteCommand(int iCommand, int iReminderID) {
  try {
    TBusy busy(this);
    switch (iCommand) {
    case 0:
      if (TReminder *r = GetReminderByID(iReminderID); r && ObjectEdit(r, 1))
        UpdateStates(r);
      break;
    case 1:
      UpdateStates(GetReminderByID(iReminderID));
      break;
    case 2:
      ReminderAdd();
      break;
    default:
      break;
    }
  } catch (const std::exception &e) {
    LogFailure("ExecuteCommand", QString::fromUtf8(e.what()));
  }
}

bool TformReminderList::RunEditor(const std::function<bool()> &run) {
  struct TOpen {
    bool &b;
    explicit TOpen(bool &A_b) : b(A_b) { b = true; }
    ~TOpen() { b = false; }
  } open(bEditorOpen);
  return run();
}

bool TformReminderList::ObjectEdit(TReminder *Reminder, int iMode) {
  try {
    const auto &edit = ReminderListServices().EditReminder;
    // One editor at a time: a second request (a hotkey pressed twice, a window's
    // request) arriving while the editor's own loop runs is ignored.
    if (!Reminder || !edit || bEditorOpen)
      return false;
    TBusy busy(this);
    const bool bConfirmed = RunEditor([&] { return edit(*Reminder, iMode, this); });
    if (!bConfirmed)
      return false;
    Reminder->Load(Reminder->iObjectID, nullptr, false);
    return true;
  } catch (const std::exception &e) {
    LogFailure("ObjectEdit", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformReminderList::ReminderCallBack(int iOperationType, TReminder *Reminder) {
  try {
    if (!ItemOf(Reminder))
      return; // not (or no longer) one of this list's reminders
    TBusy busy(this);
    switch (iOperationType) {
    case 1:
      if (ObjectEdit(Reminder, 1))
        UpdateStates(Reminder);
      break;
    case 2:
      UpdateStates(Reminder);
      break;
    case 3:
      ShowHistory(Reminder);
      break;
    case 4:
      if (ObjectEdit(Reminder, 2))
        UpdateStates(Reminder);
      break;
    case 5:
      // Reloaded only when deleted: a cancelled question leaves the reminder's
      // open windows alone.
      if (ReminderDelete(Reminder))
        LoadList();
      break;
    default:
      break;
    }
  } catch (const std::exception &e) {
    LogFailure("ReminderCallBack", QString::fromUtf8(e.what()));
  }
}

bool TformReminderList::ReminderDelete(TReminder *Reminder) {
  try {
    if (!Reminder)
      return false;
    TBusy busy(this);
    const QString sQuestion = Tr(3040, QStringLiteral("Do you want to delete selected reminder")) +
                              QStringLiteral("\n\"") + Reminder->GetDisplayTitle(40) +
                              QStringLiteral("\"?");
    if (!AskQuestion || !AskQuestion(sQuestion))
      return false;
    return Reminder->Erase();
  } catch (const std::exception &e) {
    LogFailure("ReminderDelete", QString::fromUtf8(e.what()));
    return false;
  }
}

// --- the user's actions ----------------------------------------------------------------

void TformReminderList::ReminderAdd() {
  try {
    const auto &edit = ReminderListServices().EditReminder;
    if (!edit || bEditorOpen)
      return;
    TBusy busy(this);
    auto reminder = std::make_unique<TReminder>(this);
    reminder->iOrderID = RowCount(); // a new reminder goes to the end
    reminder->InitReminderCallBack(
        [this](int iOperationType, TReminder *Reminder) { ReminderCallBack(iOperationType, Reminder); });
    const bool bConfirmed = RunEditor([&] { return edit(*reminder, 1, this); });
    if (!bConfirmed)
      return;
    const int id = reminder->iObjectID;
    reminder.reset();
    if (id <= 0)
      return;
    if (TReminder *r = ObjectAdd(id)) {
      // At the end, whatever order id the editor gave it.
      r->SetOrderID(RowCount());
      SortRows();
      Renumber();
      SelectRow(RowOf(r));
    }
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("ReminderAdd", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::ReminderEdit() {
  if (TReminder *r = SelectedReminder(); r && ObjectEdit(r, 1))
    UpdateStates(r);
}

void TformReminderList::ReminderCopy() {
  try {
    TReminder *source = SelectedReminder();
    if (!source)
      return;
    TBusy busy(this);
    int id = 0;
    {
      TReminder copy(this);
      if (copy.Load(source->iObjectID, nullptr, false) != 1)
        return;
      // The message window's appearance is copied with it.
      copy.CreateMessage();
      id = copy.SaveAsNew();
      copy.DestroyMessage();
    }
    if (id <= 0)
      return;
    // The copy has the source's order id: it lands right below it.
    if (TReminder *r = ObjectAdd(id)) {
      Renumber();
      SelectRow(RowOf(r));
    }
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("ReminderCopy", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::ReminderDeleteSelected() {
  try {
    TReminder *r = SelectedReminder();
    if (!r)
      return;
    TBusy busy(this);
    const int row = RowOf(r);
    if (!ReminderDelete(r))
      return;
    if (QTreeWidgetItem *item = ItemOf(r))
      DisposeRow(item);
    Renumber();
    GlobalServices().SetSelectedAfterDelete(lvData, row);
    UpdateCheckBoxes(SelectedReminder());
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("ReminderDeleteSelected", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::SwapWithRow(int iOffset) {
  try {
    TReminder *r = SelectedReminder();
    const int row = RowOf(r);
    const int other = row + iOffset;
    if (row < 0 || other < 0 || other >= RowCount())
      return;
    // Order ids that do not follow the rows would make the swap change nothing.
    Renumber();
    TReminder *neighbour = ReminderAt(other);
    const int iOrder = r->iOrderID;
    r->SetOrderID(neighbour->iOrderID);
    neighbour->SetOrderID(iOrder);
    SortRows();
    UpdateActions();
  } catch (const std::exception &e) {
    LogFailure("SwapWithRow", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::ReminderMoveUp() { SwapWithRow(-1); }

void TformReminderList::ReminderMoveDown() { SwapWithRow(1); }

void TformReminderList::ReminderExport() {
  const auto &exportReminder = ReminderListServices().ExportReminder;
  if (TReminder *r = SelectedReminder(); r && exportReminder) {
    TBusy busy(this);
    exportReminder(*r);
  }
}

void TformReminderList::ShowHistory(TReminder *Reminder) {
  try {
    if (!Reminder)
      return;
    TBusy busy(this);
    TformReminderHistory history(Reminder, this);
    ExecDialog(history);
  } catch (const std::exception &e) {
    LogFailure("ShowHistory", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::StopSound() { ReminderHost().StopPlaySound(); }

void TformReminderList::SwitchColumn(QTreeWidgetItem *Item, int iColumn) {
  try {
    TReminder *r = ReminderOf(Item);
    if (!r || iColumn < colEnabled || iColumn >= colCount)
      return;
    if (iColumn == colEnabled) {
      r->SwitchReminderActive();
    } else {
      // The other switches work only while the reminder is enabled.
      if (!r->bObjectActive)
        return;
      switch (iColumn) {
      case colMessage:
        r->SwitchReminderMessageActive();
        break;
      case colCountdown:
        r->SwitchReminderCountDownActive();
        break;
      case colSound:
        r->SwitchPlaySoundActive();
        break;
      case colActions:
        r->SwitchRunActionActive();
        break;
      default:
        break;
      }
    }
    UpdateStates(Item);
  } catch (const std::exception &e) {
    LogFailure("SwitchColumn", QString::fromUtf8(e.what()));
  }
}

void TformReminderList::SwitchCheckBox(QCheckBox *CheckBox) {
  if (bCheckBoxDisplay || bCheckBoxClick)
    return;
  TReminder *r = SelectedReminder();
  QTreeWidgetItem *item = ItemOf(r);
  if (!item) {
    UpdateCheckBoxes(nullptr);
    return;
  }
  bCheckBoxClick = true;
  const std::array<std::pair<QCheckBox *, int>, 5> columns{{{cbEnableReminder, colEnabled},
                                                            {cbShowMessage, colMessage},
                                                            {cbShowCountdown, colCountdown},
                                                            {cbEnableSound, colSound},
                                                            {cbEnableActions, colActions}}};
  for (const auto &[box, col] : columns)
    if (box == CheckBox)
      SwitchColumn(item, col);
  bCheckBoxClick = false;
  // The boxes show the reminder's state, whatever the click did.
  UpdateCheckBoxes(r);
}

bool TformReminderList::eventFilter(QObject *watched, QEvent *event) {
  // A click below the last row selects the last row.
  if (watched == lvData->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!lvData->itemAt(mouse->position().toPoint()) && RowCount() > 0) {
      SelectRow(RowCount() - 1);
      if (mouse->button() == Qt::RightButton)
        return false; // the context menu still opens
      return true;
    }
  }
  return TCommonForm::eventFilter(watched, event);
}
