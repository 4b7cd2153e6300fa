#include "objects/reminder/ui/reminderedit.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/ui/services.h"
#include "objects/reminder/reminder.h"
#include "core/inifile.h"
#include "objects/reminder/ui/actionedit.h"
#include "objects/reminder/ui/beforeafter.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messageedit.h"
#include "objects/reminder/ui/nextrun.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int iRuleTextLength = 75;

// Translation number of the inflected "every" of a rule kind.
int EveryPluralID(TReminderType Kind) {
  switch (Kind) {
  case rtYear: return 10061;
  case rtMonth: return 10051;
  case rtWeek: return 10041;
  case rtDay: return 10031;
  case rtMinute: return 10011;
  case rtHour: return 10021;
  default: return 0;
  }
}

TDateTime TimeOfDay(const QTime &t) { return t.msecsSinceStartOfDay() / 86400000.0; }

// Whether the date and time fields show the instant, to the second (the
// fields show whole seconds).
bool FieldsShow(const QDateEdit *date, const QTimeEdit *time, TDateTime dtValue) {
  const QTime a = time->time(), b = qv::ToQTime(dtValue);
  return date->date() == qv::ToQDate(dtValue) && a.hour() == b.hour() && a.minute() == b.minute() &&
         a.second() == b.second();
}

// A link-like button: flat, the text left-aligned, reachable by keyboard.
QPushButton *LinkButton(QWidget *parent) {
  auto *b = new QPushButton(parent);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; text-decoration: underline; }"));
  return b;
}

QWidget *Row(QWidget *parent, QHBoxLayout *&layout) {
  auto *w = new QWidget(parent);
  layout = new QHBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  return w;
}

// The moon phase as a small picture: the lit part in light grey.
QPixmap MoonPicture(TMoonType Phase, int iSize) {
  QPixmap pixmap(iSize, iSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF disc(1, 1, iSize - 2, iSize - 2);
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(40, 40, 50));
  p.drawEllipse(disc);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 235, 210));
  switch (Phase) {
  case mtFullMoon: p.drawEllipse(disc); break;
  case mtFirstQuarter: p.drawPie(disc, -90 * 16, 180 * 16); break; // right half
  case mtLastQuarter: p.drawPie(disc, 90 * 16, 180 * 16); break;   // left half
  default: break;
  }
  return pixmap;
}

} // namespace

TformReminderEdit::TformReminderEdit(QWidget *parent) : TCommonDialog(parent) {
  setModal(true);
  sPresetIniFile = formGlobal ? formGlobal->GetGlobalIni() : QString();
  auto *layout = new QVBoxLayout(this);
  pcMain = new QTabWidget(this);
  layout->addWidget(pcMain, 1);
  BuildReminderPage();
  cbEnableReminder = new QCheckBox(this);
  layout->addWidget(cbEnableReminder);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  btOK = new QPushButton(this);
  btOK->setDefault(true);
  btCancel = new QPushButton(this);
  btApply = new QPushButton(this);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  buttons->addWidget(btApply);
  layout->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &TformReminderEdit::OK);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btApply, &QPushButton::clicked, this, &TformReminderEdit::Apply);
  connect(cbEnableReminder, &QCheckBox::toggled, this, [this] { SaveCache(); });

  formBeforeAfter = new TformReminderEditBeforeAfter(this);
  Translate();
}

TformReminderEdit::~TformReminderEdit() {
  // The next-runs window points into the copy's rules.
  delete formNextRun;
  formNextRun = nullptr;
  RemoveTmpSections();
}

void TformReminderEdit::RemoveTmpSections() {
  // The temporary look of the copy's message window goes.
  if (!MessageCopy || !formGlobal)
    return;
  try {
    TMemIniFile tmp(formGlobal->GetTmpFilePath());
    if (tmp.EraseSection(QStringLiteral("msg_") + QString::number(iMessageTmpID)))
      tmp.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("RemoveTmpSections", e);
  }
}

void TformReminderEdit::BuildReminderPage() {
  tsReminder = new QWidget(pcMain);
  pcMain->addTab(tsReminder, QString());
  auto *page = new QVBoxLayout(tsReminder);

  // Kind buttons.
  auto *kinds = new QHBoxLayout;
  bgKinds = new QButtonGroup(this);
  bgKinds->setExclusive(true);
  auto kind = [&](TReminderType rt) {
    auto *b = new QToolButton(tsReminder);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bgKinds->addButton(b, int(rt));
    kinds->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, rt] { SetKind(rt); });
    return b;
  };
  sbOnce = kind(rtOnce);
  sbMinute = kind(rtMinute);
  sbHour = kind(rtHour);
  sbDay = kind(rtDay);
  sbWeek = kind(rtWeek);
  sbMonth = kind(rtMonth);
  sbYear = kind(rtYear);
  sbMoon = kind(rtMoon);
  kinds->addStretch();
  page->addLayout(kinds);

  auto cache = [this] { SaveCache(); };
  QHBoxLayout *h = nullptr;

  rowEvery = Row(tsReminder, h);
  lbEvery = new QLabel(rowEvery);
  seRepeatEvery = new QSpinBox(rowEvery);
  seRepeatEvery->setRange(1, 999999999);
  lbEvery->setBuddy(seRepeatEvery);
  lbEveryUnit = new QLabel(rowEvery);
  h->addWidget(lbEvery);
  h->addWidget(seRepeatEvery);
  h->addWidget(lbEveryUnit);
  h->addStretch();
  connect(seRepeatEvery, &QSpinBox::valueChanged, this, cache);

  rowAfter = Row(tsReminder, h);
  lbAfter = new QLabel(rowAfter);
  btStartEvent = LinkButton(rowAfter);
  lbAfter->setBuddy(btStartEvent);
  h->addWidget(lbAfter);
  h->addWidget(btStartEvent);
  h->addStretch();
  connect(btStartEvent, &QPushButton::clicked, this, [this] { OpenRuleDetails(3); });

  rowAt = Row(tsReminder, h);
  lbAt = new QLabel(rowAt);
  teTime = new QTimeEdit(rowAt);
  teTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  lbAt->setBuddy(teTime);
  h->addWidget(lbAt);
  h->addWidget(teTime);
  h->addStretch();
  connect(teTime, &QTimeEdit::timeChanged, this, cache);

  rowOn = Row(tsReminder, h);
  lbOn = new QLabel(rowOn);
  deDate = new QDateEdit(rowOn);
  deDate->setCalendarPopup(true);
  lbOn->setBuddy(deDate);
  btTimePresets = new QToolButton(rowOn);
  btTimePresets->setText(QStringLiteral("..."));
  btTimePresets->setPopupMode(QToolButton::InstantPopup);
  btTimePresets->setFocusPolicy(Qt::StrongFocus);
  mnTimePresets = new QMenu(btTimePresets);
  btTimePresets->setMenu(mnTimePresets);
  h->addWidget(lbOn);
  h->addWidget(deDate);
  h->addWidget(btTimePresets);
  h->addStretch();
  connect(deDate, &QDateEdit::dateChanged, this, cache);

  rowMinute = Row(tsReminder, h);
  lbAtMinute = new QLabel(rowMinute);
  seMinute = new QSpinBox(rowMinute);
  seMinute->setRange(0, 59);
  lbAtMinute->setBuddy(seMinute);
  lbMinutes = new QLabel(rowMinute);
  h->addWidget(lbAtMinute);
  h->addWidget(seMinute);
  h->addWidget(lbMinutes);
  h->addStretch();
  connect(seMinute, &QSpinBox::valueChanged, this, cache);

  rowWeekdays = Row(tsReminder, h);
  for (int d = 1; d <= 7; ++d) {
    auto *b = new QToolButton(rowWeekdays);
    b->setCheckable(true);
    b->setAutoFillBackground(true);
    b->setFocusPolicy(Qt::StrongFocus);
    sbDOW[size_t(d)] = b;
    h->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, d] { WeekdayClicked(d); });
  }
  h->addStretch();

  rowOnThe = Row(tsReminder, h);
  lbOnThe = new QLabel(rowOnThe);
  seDOM = new QSpinBox(rowOnThe);
  seDOM->setRange(1, 31);
  lbOnThe->setBuddy(seDOM);
  cbDOMType = new QComboBox(rowOnThe);
  lbDayOf = new QLabel(rowOnThe);
  cbMonth = new QComboBox(rowOnThe);
  lbDayOf->setBuddy(cbMonth);
  h->addWidget(lbOnThe);
  h->addWidget(seDOM);
  h->addWidget(cbDOMType);
  h->addWidget(lbDayOf);
  h->addWidget(cbMonth);
  h->addStretch();
  connect(seDOM, &QSpinBox::valueChanged, this, cache);
  connect(cbDOMType, &QComboBox::currentIndexChanged, this, cache);
  connect(cbMonth, &QComboBox::currentIndexChanged, this, cache);

  rowMoon = Row(tsReminder, h);
  lbMoonEvery = new QLabel(rowMoon);
  cbMoonType = new QComboBox(rowMoon);
  lbMoonEvery->setBuddy(cbMoonType);
  imMoon = new QLabel(rowMoon);
  h->addWidget(lbMoonEvery);
  h->addWidget(cbMoonType);
  h->addWidget(imMoon);
  h->addStretch();
  connect(cbMoonType, &QComboBox::currentIndexChanged, this, cache);

  for (QWidget *w : {rowEvery, rowAfter, rowAt, rowOn, rowMinute, rowWeekdays, rowOnThe, rowMoon})
    page->addWidget(w);

  // Remind before, repeat after, time bounds.
  auto section = [&](QCheckBox *&box, QPushButton *&text, QToolButton **picture, int iMode) {
    QHBoxLayout *row = nullptr;
    page->addWidget(Row(tsReminder, row));
    box = new QCheckBox(tsReminder);
    text = LinkButton(tsReminder);
    row->addWidget(box);
    row->addWidget(text);
    if (picture) {
      *picture = new QToolButton(tsReminder);
      (*picture)->setAutoRaise(true);
      (*picture)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
      row->addWidget(*picture);
      connect(*picture, &QToolButton::clicked, this, [this, iMode] { OpenRuleDetails(iMode); });
    }
    row->addStretch();
    QCheckBox *b = box;
    connect(box, &QCheckBox::toggled, this, [this, b] { SectionSwitched(b); });
    connect(text, &QPushButton::clicked, this, [this, iMode] { OpenRuleDetails(iMode); });
  };
  section(cbRemindBefore, btRemindBefore, &imRemindBefore, 1);
  section(cbRepeatAfter, btRepeatAfter, &imRepeatAfter, 2);
  section(cbTimeBound, btTimeBound, nullptr, 4);

  // Rule text and next run.
  lbRuleText = new QLabel(tsReminder);
  lbRuleText->setWordWrap(true);
  lbRuleText->setContextMenuPolicy(Qt::CustomContextMenu);
  page->addWidget(lbRuleText);
  QHBoxLayout *next = nullptr;
  page->addWidget(Row(tsReminder, next));
  lbNextRunCaption = new QLabel(tsReminder);
  btNextRun = LinkButton(tsReminder);
  lbNextRunCaption->setBuddy(btNextRun);
  next->addWidget(lbNextRunCaption);
  next->addWidget(btNextRun);
  next->addStretch();
  connect(btNextRun, &QPushButton::clicked, this, &TformReminderEdit::ShowNextRuns);

  // Several rules.
  cbMultiReminder = new QCheckBox(tsReminder);
  page->addWidget(cbMultiReminder);
  wRules = new QWidget(tsReminder);
  {
    auto *rules = new QHBoxLayout(wRules);
    rules->setContentsMargins(0, 0, 0, 0);
    lvRules = new QListWidget(wRules);
    lvRules->setContextMenuPolicy(Qt::CustomContextMenu);
    rules->addWidget(lvRules, 1);
    auto *side = new QVBoxLayout;
    btAddRule = new QPushButton(wRules);
    btCopyRule = new QPushButton(wRules);
    btDeleteRule = new QPushButton(wRules);
    side->addWidget(btAddRule);
    side->addWidget(btCopyRule);
    side->addWidget(btDeleteRule);
    side->addStretch();
    rules->addLayout(side);
  }
  page->addWidget(wRules);
  connect(cbMultiReminder, &QCheckBox::toggled, this, cache);
  connect(lvRules, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!bUpdatingReminderRules && row >= 0)
      SelectRule(row);
  });
  connect(btAddRule, &QPushButton::clicked, this, &TformReminderEdit::AddRule);
  connect(btCopyRule, &QPushButton::clicked, this, &TformReminderEdit::CopyRule);
  connect(btDeleteRule, &QPushButton::clicked, this, &TformReminderEdit::DeleteRule);
  auto copyMenu = [this](QWidget *w, const QPoint &pos) {
    QMenu menu(this);
    QAction *copy = menu.addAction(Tr(3226, QStringLiteral("Copy to clipboard")));
    if (menu.exec(w->mapToGlobal(pos)) == copy && ReminderItemCurrent)
      GlobalServices().CopyToClipboard(ReminderItemCurrent->ReminderRulesToString());
  };
  connect(lbRuleText, &QLabel::customContextMenuRequested, this,
          [this, copyMenu](const QPoint &pos) { copyMenu(lbRuleText, pos); });
  connect(lvRules, &QListWidget::customContextMenuRequested, this,
          [this, copyMenu](const QPoint &pos) { copyMenu(lvRules->viewport(), pos); });

  // Message, actions, sound.
  cbShowMessage = new QCheckBox(tsReminder);
  page->addWidget(cbShowMessage);
  mmMessage = new QPlainTextEdit(tsReminder);
  mmMessage->setTabChangesFocus(true);
  page->addWidget(mmMessage, 1);
  btEditMessage = LinkButton(tsReminder);
  page->addWidget(btEditMessage);
  connect(btEditMessage, &QPushButton::clicked, this, &TformReminderEdit::EditMessageWindow);
  connect(cbShowMessage, &QCheckBox::toggled, this, cache);
  connect(mmMessage, &QPlainTextEdit::textChanged, this, cache);

  QHBoxLayout *actions = nullptr;
  page->addWidget(Row(tsReminder, actions));
  cbEnableActions = new QCheckBox(tsReminder);
  btActions = LinkButton(tsReminder);
  connect(btActions, &QPushButton::clicked, this, &TformReminderEdit::EditActions);
  actions->addWidget(cbEnableActions);
  actions->addWidget(btActions);
  actions->addStretch();
  connect(cbEnableActions, &QCheckBox::toggled, this, [this] { SectionSwitched(cbEnableActions); });

  QHBoxLayout *sound = nullptr;
  page->addWidget(Row(tsReminder, sound));
  cbEnableSound = new QCheckBox(tsReminder);
  btSoundFile = LinkButton(tsReminder);
  btPlaySound = new QPushButton(tsReminder);
  btStopSound = new QPushButton(tsReminder);
  sound->addWidget(cbEnableSound);
  sound->addWidget(btSoundFile, 1);
  sound->addWidget(btPlaySound);
  sound->addWidget(btStopSound);
  connect(cbEnableSound, &QCheckBox::toggled, this, [this] { SectionSwitched(cbEnableSound); });
  connect(btSoundFile, &QPushButton::clicked, this, &TformReminderEdit::ChooseSoundFile);
  connect(btPlaySound, &QPushButton::clicked, this, &TformReminderEdit::PlaySound);
  connect(btStopSound, &QPushButton::clicked, this, &TformReminderEdit::StopSound);
}

void TformReminderEdit::Translate() {
  setWindowTitle(Tr(3200, QStringLiteral("Reminder Settings")));
  pcMain->setTabText(pcMain->indexOf(tsReminder), Tr(3201, QStringLiteral("Reminder")));
  sbOnce->setText(Tr(3202, QStringLiteral("Once")));
  sbMinute->setText(Tr(3203, QStringLiteral("Minutely")));
  sbHour->setText(Tr(3204, QStringLiteral("Hourly")));
  sbDay->setText(Tr(3205, QStringLiteral("Daily")));
  sbWeek->setText(Tr(3206, QStringLiteral("Weekly")));
  sbMonth->setText(Tr(3207, QStringLiteral("Monthly")));
  sbYear->setText(Tr(3208, QStringLiteral("Annually")));
  sbMoon->setText(Tr(3209, QStringLiteral("Moon")));
  lbAfter->setText(Tr(3211, QStringLiteral("after")));
  lbAt->setText(Tr(3212, QStringLiteral("&at")));
  lbOn->setText(Tr(3213, QStringLiteral("o&n")));
  btTimePresets->setToolTip(Tr(3214, QStringLiteral("Time presets"), tkHint));
  lbAtMinute->setText(Tr(3215, QStringLiteral("at")));
  lbOnThe->setText(Tr(3216, QStringLiteral("on the")));
  lbDayOf->setText(Tr(3217, QStringLiteral("day of")));
  cbRemindBefore->setText(Tr(3220, QStringLiteral("Remind &before")));
  cbRepeatAfter->setText(Tr(3221, QStringLiteral("&Repeat after")));
  cbTimeBound->setText(Tr(3222, QStringLiteral("&Time bounds")));
  imRemindBefore->setToolTip(Tr(3223, QStringLiteral("Remind Before message is defined"), tkHint));
  imRepeatAfter->setToolTip(Tr(3224, QStringLiteral("Repeat After message is defined"), tkHint));
  lbNextRunCaption->setText(Tr(3225, QStringLiteral("next run")));
  cbMultiReminder->setText(Tr(3227, QStringLiteral("M&ultiple rules")));
  cbMultiReminder->setToolTip(
      Tr(3228, QStringLiteral("Mark this option to add more than one rule"), tkHint));
  btAddRule->setText(Tr(3229, QStringLiteral("Add")));
  btAddRule->setToolTip(Tr(3230, QStringLiteral("Add new rule"), tkHint));
  btCopyRule->setText(Tr(3231, QStringLiteral("Copy")));
  btCopyRule->setToolTip(Tr(3232, QStringLiteral("Copy selected rule"), tkHint));
  btDeleteRule->setText(Tr(3233, QStringLiteral("Delete...")));
  btDeleteRule->setToolTip(Tr(3234, QStringLiteral("Delete rule"), tkHint));
  cbShowMessage->setText(Tr(3235, QStringLiteral("Show &message")));
  btEditMessage->setText(Tr(3236, QStringLiteral("Edit message window")));
  cbEnableActions->setText(Tr(3237, QStringLiteral("Enable a&ctions")));
  cbEnableSound->setText(Tr(3238, QStringLiteral("Enable &sound")));
  btPlaySound->setText(Tr(3239, QStringLiteral("Play sound")));
  btStopSound->setText(Tr(3240, QStringLiteral("Stop playing sound")));
  cbEnableReminder->setText(Tr(3241, QStringLiteral("&Enable reminder")));
  btOK->setText(Tr(3242, QStringLiteral("OK")));
  btCancel->setText(Tr(3243, QStringLiteral("Cancel")));
  btApply->setText(Tr(3244, QStringLiteral("&Apply")));

  // Lists with locale or translated entries, keeping their selection.
  const QSignalBlocker b1(cbDOMType), b2(cbMonth), b3(cbMoonType);
  const int dom = cbDOMType->currentIndex(), month = cbMonth->currentIndex(),
            moon = cbMoonType->currentIndex();
  cbDOMType->clear();
  cbDOMType->addItem(ResStr(rsDayOfMonth));
  const QLocale locale = QLocale::system();
  for (int d = 1; d <= 7; ++d) // Sunday first; the locale counts Monday = 1
    cbDOMType->addItem(locale.dayName((d + 5) % 7 + 1, QLocale::LongFormat));
  cbMonth->clear();
  for (int m = 1; m <= 12; ++m)
    cbMonth->addItem(locale.monthName(m, QLocale::LongFormat));
  cbMoonType->clear();
  for (int id : {int(rsNewMoon), int(rsFirstQuarter), int(rsFullMoon), int(rsLastQuarter)})
    cbMoonType->addItem(ResStr(id));
  cbDOMType->setCurrentIndex(qMax(0, dom));
  cbMonth->setCurrentIndex(qMax(0, month));
  cbMoonType->setCurrentIndex(qMax(0, moon));
  for (int d = 1; d <= 7; ++d)
    sbDOW[size_t(d)]->setText(locale.dayName((d + 5) % 7 + 1, QLocale::ShortFormat).left(2));
  BuildTimePresetMenu();
  if (ReminderItemCurrent) {
    UpdateWords();
    UpdateRuleTexts();
  }
}

void TformReminderEdit::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformReminderEdit.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromStdString(e.what()),
           ltLevel0, ltDontShowMessage);
}

// --- opening -----------------------------------------------------------------------

void TformReminderEdit::Init(TReminder *A_Reminder, int iMode) {
  bLoading = true;
  try {
    ReminderInit = A_Reminder;
    Reminder = std::make_unique<TReminder>(nullptr);
    Reminder->sIniFile = A_Reminder->sIniFile;
    Reminder->Load(A_Reminder->iObjectID, nullptr, false);
    if (Reminder->iItemIndexSingleID < 0 ||
        Reminder->iItemIndexSingleID >= int(Reminder->ReminderItemList.size()))
      Reminder->iItemIndexSingleID = 0;
    ReminderItemCurrent = Reminder->ReminderItemList[size_t(Reminder->iItemIndexSingleID)].get();
    // Copies of the live windows' settings are not edited here: the copy keeps
    // none, so that its save leaves their sections alone.
    Reminder->DestroyCountDown();
    Reminder->DestroyMessage();
    Reminder->CreateAction();
    // The message window's look goes through the editors' temporary file.
    MessageCopy = std::make_unique<TformMessage>();
    MessageCopy->Init(Reminder->iObjectID, Reminder->sIniFile, TMessageCallBack());
    iMessageTmpID = Reminder->iObjectID;
    if (formGlobal)
      TformGlobal::CreateFolderIfNotExists(formGlobal->GetTmpPath());
    MessageCopy->SaveToTmp();
    formBeforeAfter->Init(Reminder.get(), ReminderItemCurrent, 1);
    FillRuleList();
    BuildTimePresetMenu();
    pcMain->setCurrentWidget(tsReminder);
    (void)iMode; // the countdown page comes with the skinned windows
  } catch (const std::exception &e) {
    LogFailure("Init", e);
  }
  bLoading = false;
  ShowReminderItem();
}

// --- rule and reminder -> controls --------------------------------------------------

void TformReminderEdit::ShowReminderItem() {
  if (!Reminder || !ReminderItemCurrent || bUpdatingCache)
    return;
  bUpdatingForm = true;
  try {
    const TReminder &r = *Reminder;
    const TReminderItem &rule = *ReminderItemCurrent;
    cbEnableReminder->setChecked(r.bObjectActive);
    cbMultiReminder->setChecked(r.bMultiReminder);
    cbShowMessage->setChecked(r.bMessageActive);
    const QString text = r.slMessage.join(u'\n');
    if (mmMessage->toPlainText() != text)
      mmMessage->setPlainText(text);
    cbEnableSound->setChecked(r.bPlaySoundActive);
    btSoundFile->setText(r.sSoundFile.isEmpty() ? ResStr(646) : QFileInfo(r.sSoundFile).fileName());
    btSoundFile->setToolTip(r.sSoundFile);
    cbEnableActions->setChecked(r.bRunActionActive);
    btActions->setText(r.ReminderAction ? r.ReminderAction->ActionToString() : ResStr(627));

    rtCurrent = rule.rtReminderType;
    if (QAbstractButton *b = bgKinds->button(int(rtCurrent)))
      b->setChecked(true);
    else if (QAbstractButton *checked = bgKinds->checkedButton()) {
      bgKinds->setExclusive(false);
      checked->setChecked(false);
      bgKinds->setExclusive(true);
    }
    seRepeatEvery->setValue(rule.iRepeatEvery);
    teTime->setTime(qv::ToQTime(rule.dtRunDateTime));
    deDate->setDate(qv::ToQDate(rule.dtRunDateTime));
    seMinute->setValue(rule.iMinute);
    for (int d = 1; d <= 7; ++d)
      sbDOW[size_t(d)]->setChecked(rule.arDOW[d] == 1);
    seDOM->setValue(rule.iDOM);
    cbDOMType->setCurrentIndex(qBound(0, rule.iDOMType, 7));
    cbMonth->setCurrentIndex(qBound(1, rule.iMonth, 12) - 1);
    cbMoonType->setCurrentIndex(qBound(1, int(rule.mtMoonType), 4) - 1);
    cbRemindBefore->setChecked(rule.bRemindBeforeActive);
    cbRepeatAfter->setChecked(rule.bRepeatAfterActive);
    cbTimeBound->setChecked(rule.bTimeBoundActive);
    ShowRows();
    UpdateWords();
    UpdateRuleTexts();
    UpdateEnabling();
  } catch (const std::exception &e) {
    LogFailure("ShowReminderItem", e);
  }
  bUpdatingForm = false;
}

void TformReminderEdit::ShowRows() {
  const TReminderType k = rtCurrent;
  const bool periodic = k != rtOnce && k != rtMoon;
  rowEvery->setVisible(periodic);
  rowAfter->setVisible(periodic);
  rowAt->setVisible(k == rtOnce || k == rtDay || k == rtWeek || k == rtMonth || k == rtYear);
  rowOn->setVisible(k == rtOnce);
  rowMinute->setVisible(k == rtHour);
  rowWeekdays->setVisible(k == rtWeek);
  rowOnThe->setVisible(k == rtMonth || k == rtYear);
  cbDOMType->setVisible(k == rtMonth);
  lbDayOf->setVisible(k == rtYear);
  cbMonth->setVisible(k == rtYear);
  rowMoon->setVisible(k == rtMoon);
  UpdateWeekdayColours();
}

void TformReminderEdit::UpdateWords() {
  const int n = seRepeatEvery->value();
  const int everyID = EveryPluralID(rtCurrent);
  lbEvery->setText(everyID ? GetTranslationPluralAdd(ResStr(rsEvery), everyID, n) : ResStr(rsEvery));
  lbEveryUnit->setText(rtCurrent == rtOnce || rtCurrent == rtMoon
                           ? QString()
                           : TReminderInterface::TimeIntervalToString(n, rtCurrent));
  lbMinutes->setText(TReminderInterface::TimeIntervalToString(seMinute->value(), rtMinute));
  lbMoonEvery->setText(ResStr(rsEvery));
  imMoon->setPixmap(MoonPicture(TMoonType(cbMoonType->currentIndex() + 1),
                                fontMetrics().height() + 4));
}

void TformReminderEdit::UpdateRuleTexts() {
  if (!ReminderItemCurrent || !Reminder)
    return;
  const TReminderItem &rule = *ReminderItemCurrent;
  btStartEvent->setText(rule.StartEventToString());
  btRemindBefore->setText(ResStr(rsFor) + u' ' + rule.RemindBeforeToString());
  btRepeatAfter->setText(rule.RepeatAfterToString());
  btTimeBound->setText(rule.TimeBoundToString());
  imRemindBefore->setVisible(Reminder->bRemindBeforeMessageActive &&
                             !Reminder->slRemindBeforeMessage.join(QString()).trimmed().isEmpty());
  imRepeatAfter->setVisible(Reminder->bRepeatAfterMessageActive &&
                            !Reminder->slRepeatAfterMessage.join(QString()).trimmed().isEmpty());
  lbRuleText->setText(rule.ReminderRulesToString());
  btNextRun->setText(NextRunText());
  // The rule's line in the list.
  const auto &rules = Reminder->ReminderItemList;
  for (size_t i = 0; i < rules.size() && int(i) < lvRules->count(); ++i)
    if (rules[i].get() == ReminderItemCurrent) {
      QString t = rule.ReminderRulesToString();
      if (t.size() > iRuleTextLength)
        t = t.left(iRuleTextLength) + QStringLiteral("...");
      lvRules->item(int(i))->setText(t);
    }
}

QString TformReminderEdit::NextRunText() const {
  if (!ReminderItemCurrent)
    return QString();
  // On a copy: the computation moves scratch fields of the rule.
  TReminderItem rule(*ReminderItemCurrent);
  rule.sIniFile.clear();
  const TDateTime now = qv::Now();
  TReminderRunType kind = rrtMain;
  TDateTime main = 0;
  const TDateTime next = rule.GetNextTimeRun(kind, main, now, 0, rule.dtLastMainRun);
  return next < now ? ResStr(rsNeverOccurs) : qv::DateTimeToStr(next);
}

void TformReminderEdit::FillRuleList() {
  bUpdatingReminderRules = true;
  lvRules->clear();
  int current = 0;
  const auto &rules = Reminder->ReminderItemList;
  for (size_t i = 0; i < rules.size(); ++i) {
    QString t = rules[i]->ReminderRulesToString();
    if (t.size() > iRuleTextLength)
      t = t.left(iRuleTextLength) + QStringLiteral("...");
    lvRules->addItem(t);
    if (rules[i].get() == ReminderItemCurrent)
      current = int(i);
  }
  lvRules->setCurrentRow(current);
  bUpdatingReminderRules = false;
}

void TformReminderEdit::UpdateWeekdayColours() {
  for (int d = 1; d <= 7; ++d) {
    QToolButton *b = sbDOW[size_t(d)];
    QPalette p = b->palette();
    const QPalette standard = b->style()->standardPalette();
    p.setColor(QPalette::Button, b->isChecked() ? standard.color(QPalette::Window)
                                                : standard.color(QPalette::Button));
    b->setPalette(p);
  }
}

void TformReminderEdit::UpdateEnabling() {
  const bool active = cbEnableReminder->isChecked();
  tsReminder->setEnabled(active);
  mmMessage->setEnabled(cbShowMessage->isChecked());
  btEditMessage->setEnabled(cbShowMessage->isChecked());
  wRules->setVisible(cbMultiReminder->isChecked());
  btDeleteRule->setEnabled(Reminder && Reminder->ReminderItemList.size() > 1);
}

// --- controls -> rule and reminder ---------------------------------------------------

bool TformReminderEdit::CheckIfChanged() const {
  if (!ReminderItemCurrent)
    return false;
  const TReminderItem &rule = *ReminderItemCurrent;
  const TReminderType k = rtCurrent;
  if (k != rule.rtReminderType)
    return true;
  if ((k == rtOnce || k == rtYear || k == rtMonth || k == rtWeek || k == rtDay) &&
      !FieldsShow(deDate, teTime, rule.dtRunDateTime))
    return true;
  if (k != rtOnce && seRepeatEvery->value() != rule.iRepeatEvery)
    return true;
  if (k == rtHour && seMinute->value() != rule.iMinute)
    return true;
  if (k == rtWeek)
    for (int d = 1; d <= 7; ++d)
      if (sbDOW[size_t(d)]->isChecked() != (rule.arDOW[d] == 1))
        return true;
  if ((k == rtMonth || k == rtYear) && seDOM->value() != rule.iDOM)
    return true;
  if (k == rtMonth && cbDOMType->currentIndex() != rule.iDOMType)
    return true;
  if (k == rtYear && cbMonth->currentIndex() + 1 != rule.iMonth)
    return true;
  // Another moon phase is another schedule as well.
  if (k == rtMoon && cbMoonType->currentIndex() + 1 != int(rule.mtMoonType))
    return true;
  return false;
}

void TformReminderEdit::SaveCache(bool bForceChanged) {
  if (bLoading || bUpdatingForm || bUpdatingCache || !Reminder || !ReminderItemCurrent)
    return;
  bUpdatingCache = true;
  try {
    TReminder &r = *Reminder;
    r.bObjectActive = cbEnableReminder->isChecked();
    r.bMultiReminder = cbMultiReminder->isChecked();
    r.bMessageActive = cbShowMessage->isChecked();
    const QString text = mmMessage->toPlainText();
    r.slMessage = text.isEmpty() ? QStringList() : text.split(u'\n');
    r.bPlaySoundActive = cbEnableSound->isChecked();
    r.bRunActionActive = cbEnableActions->isChecked();
    if (r.ReminderAction)
      r.ReminderAction->bRunActionActive = r.bRunActionActive;

    const bool changed = bForceChanged || CheckIfChanged();

    TReminderItem &rule = *ReminderItemCurrent;
    const TDateTime now = qv::Now();
    rule.dtLastEdited = now;
    // An unchanged instant keeps its fraction of a second.
    if (!FieldsShow(deDate, teTime, rule.dtRunDateTime))
      rule.dtRunDateTime = qv::FromQDate(deDate->date()) + TimeOfDay(teTime->time());
    rule.rtReminderType = rtCurrent;
    rule.iRepeatEvery = seRepeatEvery->value();
    rule.iMinute = seMinute->value();
    rule.ClearArrayDOW();
    bool anyDay = false;
    for (int d = 1; d <= 7; ++d)
      if (sbDOW[size_t(d)]->isChecked()) {
        rule.arDOW[d] = 1;
        anyDay = true;
      }
    if (!anyDay)
      rule.arDOW[1] = 1;
    rule.iDOM = seDOM->value();
    rule.iDOMType = qMax(0, cbDOMType->currentIndex());
    rule.iMonth = qMax(0, cbMonth->currentIndex()) + 1;
    rule.mtMoonType = TMoonType(qMax(0, cbMoonType->currentIndex()) + 1);
    rule.bRemindBeforeActive = cbRemindBefore->isChecked();
    rule.bRepeatAfterActive = cbRepeatAfter->isChecked();
    rule.bTimeBoundActive = cbTimeBound->isChecked();

    if (changed) {
      // A new schedule starts without history.
      rule.dtLastRun = 0;
      rule.dtLastMainRun = 0;
      rule.dtStartRun = 0;
      TReminderRunType kind = rrtMain;
      TDateTime main = 0;
      rule.dtNextRun = rule.GetNextTimeRun(kind, main, now, -1, -1);
      rule.rrtNextRunType = kind;
      rule.dtNextMainRun = main;
      rule.dtStartRun = rule.dtNextRun;
      if (rule.dtNextRun < now) {
        rule.dtLastRun = rule.dtNextRun;
        if (kind == rrtMain)
          rule.dtLastMainRun = rule.dtNextRun;
      }
    }
  } catch (const std::exception &e) {
    LogFailure("SaveCache", e);
  }
  bUpdatingCache = false;
  ShowRows();
  UpdateWords();
  UpdateRuleTexts();
  UpdateEnabling();
}

// --- kinds, weekdays, sections ---------------------------------------------------------

void TformReminderEdit::SetKind(TReminderType Kind) {
  rtCurrent = Kind;
  if (QAbstractButton *b = bgKinds->button(int(Kind)))
    b->setChecked(true);
  SaveCache();
}

void TformReminderEdit::WeekdayClicked(int iDOW) {
  QToolButton *b = sbDOW[size_t(iDOW)];
  if (!b->isChecked()) {
    // The only selected day stays selected.
    bool other = false;
    for (int d = 1; d <= 7; ++d)
      other = other || (d != iDOW && sbDOW[size_t(d)]->isChecked());
    if (!other)
      b->setChecked(true);
  }
  UpdateWeekdayColours();
  SaveCache();
}

void TformReminderEdit::SectionSwitched(QCheckBox *Box) {
  SaveCache();
  if (bUpdatingForm || bLoading || !Box->isChecked() || !ReminderItemCurrent)
    return;
  TReminderItem &rule = *ReminderItemCurrent;
  if (Box == cbRemindBefore && rule.bRemindBeforeFirst) {
    rule.bRemindBeforeFirst = false;
    OpenRuleDetails(1);
  } else if (Box == cbRepeatAfter && rule.bRepeatAfterFirst) {
    rule.bRepeatAfterFirst = false;
    OpenRuleDetails(2);
  } else if (Box == cbTimeBound && rule.bTimeBoundFirst) {
    rule.bTimeBoundFirst = false;
    OpenRuleDetails(4);
  } else if (Box == cbEnableSound && rule.bSoundFirst) {
    rule.bSoundFirst = false;
    ChooseSoundFile();
  } else if (Box == cbEnableActions && rule.bActionFirst) {
    rule.bActionFirst = false;
    EditActions();
  }
}

void TformReminderEdit::OpenRuleDetails(int iMode) {
  if (!Reminder || !ReminderItemCurrent)
    return;
  try {
    formBeforeAfter->Init(Reminder.get(), ReminderItemCurrent, iMode);
    if (formBeforeAfter->exec() == QDialog::Accepted) {
      formBeforeAfter->WriteBack(Reminder.get(), ReminderItemCurrent);
      ReminderItemCurrent->dtLastEdited = qv::Now();
      ShowReminderItem();
    }
  } catch (const std::exception &e) {
    LogFailure("OpenRuleDetails", e);
  }
}

void TformReminderEdit::ShowNextRuns() {
  try {
    const bool first = !formNextRun;
    if (first)
      formNextRun = new TformNextRun(this);
    formNextRun->Init(ReminderItemCurrent, CheckIfChanged());
    if (first) {
      formNextRun->adjustSize();
      const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
      if (screen) {
        const QPoint centre = screen->availableGeometry().center();
        formNextRun->move(centre.x() + width() / 2, centre.y() - height() / 2);
      }
    }
    formNextRun->show();
    formNextRun->raise();
  } catch (const std::exception &e) {
    LogFailure("ShowNextRuns", e);
  }
}

// --- rules ----------------------------------------------------------------------------

void TformReminderEdit::SelectRule(int iIndex) {
  if (!Reminder || iIndex < 0 || iIndex >= int(Reminder->ReminderItemList.size()))
    return;
  ReminderItemCurrent = Reminder->ReminderItemList[size_t(iIndex)].get();
  Reminder->iItemIndexSingleID = iIndex;
  if (lvRules->currentRow() != iIndex) {
    bUpdatingReminderRules = true;
    lvRules->setCurrentRow(iIndex);
    bUpdatingReminderRules = false;
  }
  ShowReminderItem();
  if (formNextRun)
    formNextRun->Init(ReminderItemCurrent, false);
}

void TformReminderEdit::AddRule() {
  try {
    Reminder->Add();
    FillRuleList();
    SelectRule(int(Reminder->ReminderItemList.size()) - 1);
  } catch (const std::exception &e) {
    LogFailure("AddRule", e);
  }
}

void TformReminderEdit::CopyRule() {
  try {
    if (!ReminderItemCurrent)
      return;
    const TReminderItem &source = *ReminderItemCurrent;
    TReminderItem *copy = Reminder->Add();
    // The rule details of the selected rule go with it.
    copy->bRemindBeforeActive = source.bRemindBeforeActive;
    copy->iRemindBeforeTime = source.iRemindBeforeTime;
    copy->rtRemindBeforeType = source.rtRemindBeforeType;
    copy->bRepeatAfterActive = source.bRepeatAfterActive;
    copy->iRepeatAfterTime = source.iRepeatAfterTime;
    copy->rtRepeatAfterType = source.rtRepeatAfterType;
    copy->seStartEventType = source.seStartEventType;
    copy->dtStartEventTime = source.dtStartEventTime;
    copy->bTimeBoundActive = source.bTimeBoundActive;
    copy->tbTimeBound = source.tbTimeBound;
    copy->dtStopDateTimeRun = source.dtStopDateTimeRun;
    copy->dtStopTimeRun = source.dtStopTimeRun;
    copy->iStopCount = source.iStopCount;
    copy->iRunWithin = source.iRunWithin;
    // The form's schedule goes into the copy, which starts from now.
    ReminderItemCurrent = copy;
    Reminder->iItemIndexSingleID = int(Reminder->ReminderItemList.size()) - 1;
    SaveCache(true);
    FillRuleList();
    SelectRule(Reminder->iItemIndexSingleID);
  } catch (const std::exception &e) {
    LogFailure("CopyRule", e);
  }
}

void TformReminderEdit::DeleteRule() {
  try {
    if (!Reminder || Reminder->ReminderItemList.size() <= 1)
      return;
    if (lvRules->currentRow() < 0)
      SelectRule(0);
    if (QMessageBox::question(this, windowTitle(), ResStr(707),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
      return;
    const int index = lvRules->currentRow();
    ReminderItemCurrent = nullptr;
    Reminder->Delete(index < 0 ? 0 : index);
    ReminderItemCurrent = Reminder->ReminderItemList.front().get();
    FillRuleList();
    SelectRule(0);
  } catch (const std::exception &e) {
    LogFailure("DeleteRule", e);
  }
}

// --- message window and actions ---------------------------------------------------------

void TformReminderEdit::EditMessageWindow() {
  try {
    if (!MessageCopy || !formGlobal)
      return;
    if (EditReminderMessage(this, iMessageTmpID, formGlobal->GetTmpFilePath(),
                            mmMessage->toPlainText())) {
      MessageCopy->LoadFromTmp();
      bMessageLookEdited = true;
    }
  } catch (const std::exception &e) {
    LogFailure("EditMessageWindow", e);
  }
}

void TformReminderEdit::EditActions() {
  try {
    if (!Reminder)
      return;
    Reminder->CreateAction();
    if (EditReminderActions(this, *Reminder->ReminderAction)) {
      Reminder->bRunActionActive = Reminder->ReminderAction->bRunActionActive;
      ShowReminderItem();
    }
  } catch (const std::exception &e) {
    LogFailure("EditActions", e);
  }
}

// --- sound -------------------------------------------------------------------------------

QString TformReminderEdit::SoundFileShown() const { return Reminder ? Reminder->sSoundFile : QString(); }

void TformReminderEdit::ChooseSoundFile() {
  try {
    QString start = SoundFileShown();
    if (start.isEmpty() && formGlobal)
      start = formGlobal->GetSoundPath();
    const QString file = GlobalServices().OpenFile(start, 3);
    if (file.isEmpty())
      return;
    Reminder->sSoundFile = file;
    ShowReminderItem();
    SaveCache();
  } catch (const std::exception &e) {
    LogFailure("ChooseSoundFile", e);
  }
}

void TformReminderEdit::PlaySound() {
  try {
    if (!SoundFileShown().isEmpty())
      ReminderHost().PlaySound(SoundFileShown());
  } catch (const std::exception &e) {
    LogFailure("PlaySound", e);
  }
}

void TformReminderEdit::StopSound() {
  try {
    ReminderHost().StopPlaySound();
  } catch (const std::exception &e) {
    LogFailure("StopSound", e);
  }
}

// --- time presets ----------------------------------------------------------------------

void TformReminderEdit::BuildTimePresetMenu() {
  try {
    mnTimePresets->clear();
    QMenu *minutes = mnTimePresets->addMenu(Tr(3245, QStringLiteral("Minutes")));
    QMenu *hours = mnTimePresets->addMenu(Tr(3246, QStringLiteral("Hours")));
    QMenu *days = mnTimePresets->addMenu(Tr(3247, QStringLiteral("Days")));
    QMenu *weeks = mnTimePresets->addMenu(Tr(3248, QStringLiteral("Weeks")));
    for (const TTimePreset &p : ReadTimePresetMenu(sPresetIniFile)) {
      QMenu *menu = p.rtUnit == rtWeek ? weeks : p.rtUnit == rtDay ? days : p.rtUnit == rtHour ? hours : minutes;
      QAction *a = menu->addAction(ResStr(rsIn) + u' ' + QString::number(p.iCount) + u' ' +
                                   TReminderInterface::TimeIntervalToString(p.iCount, p.rtUnit));
      connect(a, &QAction::triggered, this, [this, p] { ApplyTimePreset(p); });
    }
    mnTimePresets->addSeparator();
    QAction *customize = mnTimePresets->addAction(Tr(3249, QStringLiteral("Customize...")));
    connect(customize, &QAction::triggered, this, &TformReminderEdit::CustomizeTimePresets);
  } catch (const std::exception &e) {
    LogFailure("BuildTimePresetMenu", e);
  }
}

void TformReminderEdit::ApplyTimePreset(const TTimePreset &Preset) {
  const TDateTime at = AddTimePreset(qv::Now(), Preset);
  bUpdatingForm = true;
  deDate->setDate(qv::ToQDate(at));
  teTime->setTime(qv::ToQTime(at));
  bUpdatingForm = false;
  SaveCache();
}

void TformReminderEdit::CustomizeTimePresets() {
  try {
    TformReminderAddTimeEdit editor(sPresetIniFile, this);
    editor.exec();
    BuildTimePresetMenu();
  } catch (const std::exception &e) {
    LogFailure("CustomizeTimePresets", e);
  }
}

// --- saving and closing ----------------------------------------------------------------

bool TformReminderEdit::SaveData() {
  try {
    SaveCache();
    if (Reminder->Save() != TOpResult::Done)
      return false;
    if (MessageCopy && bMessageLookEdited) {
      MessageCopy->Save(Reminder->sIniFile, Reminder->iObjectID);
      if (iMessageTmpID != Reminder->iObjectID) {
        // The look now lives under the new id in the temporary file too.
        if (formGlobal) {
          TMemIniFile tmp(formGlobal->GetTmpFilePath());
          if (tmp.EraseSection(QStringLiteral("msg_") + QString::number(iMessageTmpID)))
            tmp.UpdateFile();
        }
        iMessageTmpID = Reminder->iObjectID;
        MessageCopy->SaveToTmp();
      }
    }
    if (ReminderInit && ReminderInit->iObjectID == 0)
      ReminderInit->iObjectID = Reminder->iObjectID;
    return true;
  } catch (const std::exception &e) {
    LogFailure("SaveData", e);
    return false;
  }
}

void TformReminderEdit::OK() {
  if (SaveData())
    accept();
}

void TformReminderEdit::Apply() {
  try {
    if (!SaveData())
      return;
    bApplied = true;
    if (ReminderInit) {
      ReminderInit->Load(Reminder->iObjectID, nullptr, true);
      if (ReminderInit->ReminderCallBack)
        ReminderInit->ReminderCallBack(TObjectRequest::Refresh, ReminderInit);
    }
  } catch (const std::exception &e) {
    LogFailure("Apply", e);
  }
}

void TformReminderEdit::done(int r) {
  bUnLoading = true;
  StopSound();
  if (formNextRun)
    formNextRun->close();
  RemoveTmpSections();
  if (bApplied && r == QDialog::Rejected)
    r = QDialog::Accepted;
  TCommonDialog::done(r);
  bUnLoading = false;
}

int EditReminder(QWidget *parent, TReminder *Reminder, bool bNew, int iMode) {
  if (!Reminder)
    return QDialog::Rejected;
  if (bNew)
    Reminder->iObjectID = 0;
  TformReminderEdit editor(parent);
  editor.Init(Reminder, iMode);
  return editor.exec();
}
