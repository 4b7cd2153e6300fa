/*
 * Edits the schedule of one reminder rule at a time, inside a set of rules reached through
 * TRuleSet's pointers and its Add and Delete callbacks. ShowRule copies the current rule into the
 * controls under bUpdatingForm. Every control change calls SaveRule, which writes all fields back
 * under bUpdatingCache, asks CheckIfChanged whether the schedule itself changed, refreshes rows,
 * words and texts, and reports through OnChanged. The kind buttons decide which rows are visible,
 * and the rule list, the next-runs window and the time preset menu all follow ReminderItemCurrent.
 * The details of a section are opened through the OpenRuleDetails callback.
 */
#include "schedule/ui/ruleeditor.h"

#include "app/global.h"
#include "app/ui/linkbutton.h"
#include "app/ui/services.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "schedule/ui/nextrun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the longest rule text shown in the rule list; longer texts are cut and get "..."
// appended.
constexpr int iRuleTextLength = 75;

// Translation number of the inflected "every" of a rule kind.
int EveryPluralID(TReminderType Kind) {
  // Returns 0 for once, moon and any other kind, which UpdateWords takes to mean no inflection.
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

// Gives the fraction of a day for the time part of a TDateTime: 12:00:00 is 43200000 ms and gives
// 0.5, and 06:00:00 gives 0.25.
TDateTime TimeOfDay(const QTime &t) { return t.msecsSinceStartOfDay() / 86400000.0; }

// Whether the date and time fields show the instant, to the second (the
// fields show whole seconds).
bool FieldsShow(const QDateEdit *date, const QTimeEdit *time, TDateTime dtValue) {
  // Milliseconds are left out of the comparison, so a stored instant with a fraction of a second
  // still counts as shown.
  const QTime a = time->time(), b = qv::ToQTime(dtValue);
  return date->date() == qv::ToQDate(dtValue) && a.hour() == b.hour() && a.minute() == b.minute() &&
         a.second() == b.second();
}

QWidget *Row(QWidget *parent, QHBoxLayout *&layout) {
  // Creates a margin-free row widget and hands its layout back through the reference, so each
  // block of controls can be shown or hidden as one widget.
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
  // A one-pixel inset keeps the outline inside the pixmap; the dark disc is drawn first and the
  // lit part over it.
  const QRectF disc(1, 1, iSize - 2, iSize - 2);
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(40, 40, 50));
  p.drawEllipse(disc);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 235, 210));
  switch (Phase) {
  case mtFullMoon: p.drawEllipse(disc); break;
  // Qt angles are in sixteenths of a degree, counted counter-clockwise from three o'clock, so
  // starting at -90 degrees and sweeping 180 fills the right half.
  case mtFirstQuarter: p.drawPie(disc, -90 * 16, 180 * 16); break; // right half
  case mtLastQuarter: p.drawPie(disc, 90 * 16, 180 * 16); break;   // left half
  // New moon and any other phase leave the disc dark.
  default: break;
  }
  return pixmap;
}

QString ShortRuleText(const TReminderItem &Rule) {
  QString t = Rule.ReminderRulesToString();
  // For example, an 80-character text becomes its first 75 characters followed by "...", 78
  // characters in all.
  if (t.size() > iRuleTextLength)
    t = t.left(iRuleTextLength) + QStringLiteral("...");
  return t;
}

} // namespace

TframeRuleEdit::TframeRuleEdit(QWidget *parent) : TCommonForm(parent) {
  // The preset file comes from the global form when that form exists; otherwise the path stays
  // empty.
  sPresetIniFile = formGlobal ? formGlobal->GetGlobalIni() : QString();
  // This is the default delete confirmation, an OK/Cancel question under the window title;
  // DeleteRule goes on only when it returns true.
  ConfirmDelete = [this] {
    return QMessageBox::question(this, window()->windowTitle(), ResStr(707),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);

  // Kind buttons.
  auto *kinds = new QHBoxLayout;
  bgKinds = new QButtonGroup(this);
  bgKinds->setExclusive(true);
  // Each kind button gets the kind's int value as its id in the exclusive group, which ShowRule
  // and SetKind use to find the button of a kind.
  auto kind = [&](TReminderType rt) {
    auto *b = new QToolButton(this);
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

  // Every schedule control writes back through SaveRule on change; while ShowRule fills the
  // controls, bUpdatingForm makes these calls return at once.
  auto cache = [this] { SaveRule(); };
  QHBoxLayout *h = nullptr;

  rowEvery = Row(this, h);
  lbEvery = new QLabel(rowEvery);
  seRepeatEvery = new QSpinBox(rowEvery);
  // The repeat count runs from 1 upward; CheckIfChanged compares it for every kind except once.
  seRepeatEvery->setRange(1, 999999999);
  lbEvery->setBuddy(seRepeatEvery);
  lbEveryUnit = new QLabel(rowEvery);
  h->addWidget(lbEvery);
  h->addWidget(seRepeatEvery);
  h->addWidget(lbEveryUnit);
  h->addStretch();
  connect(seRepeatEvery, &QSpinBox::valueChanged, this, cache);

  rowAfter = Row(this, h);
  lbAfter = new QLabel(rowAfter);
  btStartEvent = NewLinkButton(rowAfter);
  lbAfter->setBuddy(btStartEvent);
  h->addWidget(lbAfter);
  h->addWidget(btStartEvent);
  h->addStretch();
  // The start event text opens the start event section of the details.
  connect(btStartEvent, &QPushButton::clicked, this, [this] { OpenDetails(scStartEvent); });

  rowAt = Row(this, h);
  lbAt = new QLabel(rowAt);
  teTime = new QTimeEdit(rowAt);
  teTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  lbAt->setBuddy(teTime);
  h->addWidget(lbAt);
  h->addWidget(teTime);
  h->addStretch();
  connect(teTime, &QTimeEdit::timeChanged, this, cache);

  rowOn = Row(this, h);
  lbOn = new QLabel(rowOn);
  deDate = new QDateEdit(rowOn);
  deDate->setCalendarPopup(true);
  lbOn->setBuddy(deDate);
  btTimePresets = new QToolButton(rowOn);
  btTimePresets->setText(QStringLiteral("..."));
  // InstantPopup opens the preset menu on a plain click; BuildTimePresetMenu fills that menu and
  // refills it later.
  btTimePresets->setPopupMode(QToolButton::InstantPopup);
  btTimePresets->setFocusPolicy(Qt::StrongFocus);
  mnTimePresets = new QMenu(btTimePresets);
  btTimePresets->setMenu(mnTimePresets);
  h->addWidget(lbOn);
  h->addWidget(deDate);
  h->addWidget(btTimePresets);
  h->addStretch();
  connect(deDate, &QDateEdit::dateChanged, this, cache);

  rowMinute = Row(this, h);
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

  rowWeekdays = Row(this, h);
  // The weekday buttons take slots 1 to 7 of sbDOW, and index d of sbDOW matches index d of the
  // rule's arDOW in ShowRule, CheckIfChanged and SaveRule.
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

  rowOnThe = Row(this, h);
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

  rowMoon = Row(this, h);
  lbMoonEvery = new QLabel(rowMoon);
  cbMoonType = new QComboBox(rowMoon);
  lbMoonEvery->setBuddy(cbMoonType);
  imMoon = new QLabel(rowMoon);
  h->addWidget(lbMoonEvery);
  h->addWidget(cbMoonType);
  h->addWidget(imMoon);
  h->addStretch();
  connect(cbMoonType, &QComboBox::currentIndexChanged, this, cache);

  // Each row is one widget, so ShowRows shows or hides a whole block with a single setVisible.
  for (QWidget *w : {rowEvery, rowAfter, rowAt, rowOn, rowMinute, rowWeekdays, rowOnThe, rowMoon})
    page->addWidget(w);

  // Remind before, repeat after, time bounds.
  auto section = [&](QCheckBox *&box, QPushButton *&text, QToolButton **picture, int iSection) {
    // Builds one switchable section: a check box, a link-style text that opens the section's
    // details and, when a picture slot is passed, an info button that opens the same details.
    QHBoxLayout *row = nullptr;
    page->addWidget(Row(this, row));
    box = new QCheckBox(this);
    text = NewLinkButton(this);
    row->addWidget(box);
    row->addWidget(text);
    if (picture) {
      *picture = new QToolButton(this);
      (*picture)->setAutoRaise(true);
      (*picture)->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
      row->addWidget(*picture);
      connect(*picture, &QToolButton::clicked, this, [this, iSection] { OpenDetails(iSection); });
    }
    row->addStretch();
    QCheckBox *b = box;
    connect(box, &QCheckBox::toggled, this, [this, b] { SectionSwitched(b); });
    connect(text, &QPushButton::clicked, this, [this, iSection] { OpenDetails(iSection); });
  };
  section(cbRemindBefore, btRemindBefore, &imRemindBefore, scRemindBefore);
  section(cbRepeatAfter, btRepeatAfter, &imRepeatAfter, scRepeatAfter);
  // The time bound section gets no info button, so only imRemindBefore and imRepeatAfter are
  // created.
  section(cbTimeBound, btTimeBound, nullptr, scTimeBound);

  // Rule text and next run.
  lbRuleText = new QLabel(this);
  lbRuleText->setWordWrap(true);
  // A custom context menu on the rule text, and on the rule list below, offers to copy the current
  // rule's full text.
  lbRuleText->setContextMenuPolicy(Qt::CustomContextMenu);
  page->addWidget(lbRuleText);
  QHBoxLayout *next = nullptr;
  page->addWidget(Row(this, next));
  lbNextRunCaption = new QLabel(this);
  btNextRun = NewLinkButton(this);
  lbNextRunCaption->setBuddy(btNextRun);
  next->addWidget(lbNextRunCaption);
  next->addWidget(btNextRun);
  next->addStretch();
  connect(btNextRun, &QPushButton::clicked, this, &TframeRuleEdit::ShowNextRuns);

  // Several rules.
  cbMultiReminder = new QCheckBox(this);
  page->addWidget(cbMultiReminder);
  wRules = new QWidget(this);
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
  // Row changes made by FillRuleList and SelectRule run under bUpdatingReminderRules and are
  // ignored here, and so is the row of -1 that clearing the list produces.
  connect(lvRules, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!bUpdatingReminderRules && row >= 0)
      SelectRule(row);
  });
  connect(btAddRule, &QPushButton::clicked, this, &TframeRuleEdit::AddRule);
  connect(btCopyRule, &QPushButton::clicked, this, &TframeRuleEdit::CopyRule);
  connect(btDeleteRule, &QPushButton::clicked, this, &TframeRuleEdit::DeleteRule);
  auto copyMenu = [this](QWidget *w, const QPoint &pos) {
    QMenu menu(this);
    QAction *copy = menu.addAction(Tr(3226, QStringLiteral("Copy to clipboard")));
    // Copies the full rule text of the current rule, not the shortened line of the list, and only
    // when Copy was chosen.
    if (menu.exec(w->mapToGlobal(pos)) == copy && ReminderItemCurrent)
      GlobalServices().CopyToClipboard(ReminderItemCurrent->ReminderRulesToString());
  };
  connect(lbRuleText, &QLabel::customContextMenuRequested, this,
          [this, copyMenu](const QPoint &pos) { copyMenu(lbRuleText, pos); });
  connect(lvRules, &QListWidget::customContextMenuRequested, this,
          [this, copyMenu](const QPoint &pos) { copyMenu(lvRules->viewport(), pos); });
  Translate();
}

TframeRuleEdit::~TframeRuleEdit() {
  // The next-runs window points into the copy's rules.
  delete formNextRun;
  formNextRun = nullptr;
}

void TframeRuleEdit::LogFailure(const char *sMethod, const std::exception &e) const {
  // Each log line names a method tag, such as "TformReminderEdit.SaveCache: ", followed by the
  // exception text, and no message is shown.
  AddToLog(QStringLiteral("TformReminderEdit.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromStdString(e.what()),
           ltLevel0, ltDontShowMessage);
}

void TframeRuleEdit::Translate() {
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

  // Lists with locale or translated entries, keeping their selection.
  const QSignalBlocker b1(cbDOMType), b2(cbMonth), b3(cbMoonType);
  // The three combo boxes are refilled with signals blocked, so clearing them does not run
  // SaveRule with an index of -1. The old indexes are read first and set again afterwards, 0 when
  // a box was still empty.
  const int dom = cbDOMType->currentIndex(), month = cbMonth->currentIndex(),
            moon = cbMoonType->currentIndex();
  cbDOMType->clear();
  cbDOMType->addItem(ResStr(rsDayOfMonth));
  const QLocale locale = QLocale::system();
  // (d + 5) % 7 + 1 maps 1 to 7 and 2 to 1, so entry 1 is Sunday and entry 7 is Saturday, while
  // entry 0 is the day-of-month choice, matching iDOMType 0 to 7.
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
  // Each weekday button carries the first two letters of the short day name, in the same
  // Sunday-first order.
  for (int d = 1; d <= 7; ++d)
    sbDOW[size_t(d)]->setText(locale.dayName((d + 5) % 7 + 1, QLocale::ShortFormat).left(2));
  // The preset menu holds translated words too, so it is rebuilt.
  BuildTimePresetMenu();
  // The words and texts depend on the current rule, so they are refreshed only once a rule is set.
  if (ReminderItemCurrent) {
    UpdateWords();
    UpdateRuleTexts();
  }
}

// --- the rules ----------------------------------------------------------------------

void TframeRuleEdit::SetRules(const TRuleSet &A_Rules) {
  // The rule set is copied, but the selection and the multiple flag are written through its
  // pointers, so those changes reach the owner's data.
  RuleSet = A_Rules;
  ReminderItemCurrent = nullptr;
  // With no rule list, or an empty one, the frame keeps no current rule, and ShowRule, SaveRule
  // and the texts then do nothing.
  if (!RuleSet.Rules || Rules().empty())
    return;
  int &selected = *RuleSet.iSelected;
  // A stored selection out of range, such as 5 with three rules, is reset to 0 in the owner's data
  // too.
  if (selected < 0 || selected >= int(Rules().size()))
    selected = 0;
  ReminderItemCurrent = Rules()[size_t(selected)].get();
  FillRuleList();
  BuildTimePresetMenu();
  ShowRule();
}

void TframeRuleEdit::Changed() {
  if (OnChanged)
    OnChanged();
}

// --- rule -> controls ---------------------------------------------------------------

void TframeRuleEdit::ShowRule() {
  // Skipped while SaveRule runs, so the write-back does not refill the controls it is reading.
  if (!ReminderItemCurrent || bUpdatingCache)
    return;
  // The previous flag is restored at the end instead of being cleared, so a nested call leaves an
  // outer ShowRule still guarded.
  const bool bWasUpdating = bUpdatingForm;
  bUpdatingForm = true;
  try {
    const TReminderItem &rule = *ReminderItemCurrent;
    cbMultiReminder->setChecked(RuleSet.bMultiple && *RuleSet.bMultiple);
    rtCurrent = rule.rtReminderType;
    // A kind with no button leaves no button down. An exclusive group refuses to uncheck its
    // checked button, so exclusivity is switched off around the uncheck.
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
    // Only the value 1 in arDOW counts as a selected day.
    for (int d = 1; d <= 7; ++d)
      sbDOW[size_t(d)]->setChecked(rule.arDOW[d] == 1);
    seDOM->setValue(rule.iDOM);
    // Stored indexes are clamped to the lists: iDOMType to 0..7, iMonth 1..12 to index 0..11, and
    // the moon type 1..4 to index 0..3. For example, an iMonth of 0 shows January.
    cbDOMType->setCurrentIndex(qBound(0, rule.iDOMType, 7));
    cbMonth->setCurrentIndex(qBound(1, rule.iMonth, 12) - 1);
    cbMoonType->setCurrentIndex(qBound(1, int(rule.mtMoonType), 4) - 1);
    cbRemindBefore->setChecked(rule.bRemindBeforeActive);
    cbRepeatAfter->setChecked(rule.bRepeatAfterActive);
    cbTimeBound->setChecked(rule.bTimeBoundActive);
    // Rows, words and texts are refreshed after all values are in place, because they read the
    // controls.
    ShowRows();
    UpdateWords();
    UpdateRuleTexts();
  } catch (const std::exception &e) {
    LogFailure("ShowReminderItem", e);
  }
  bUpdatingForm = bWasUpdating;
}

void TframeRuleEdit::ShowRows() {
  const TReminderType k = rtCurrent;
  // The every and after rows belong to minute, hour, day, week, month and year. For example,
  // rtHour shows the every, after and minute rows, and rtOnce shows the at and on rows.
  const bool periodic = k != rtOnce && k != rtMoon;
  rowEvery->setVisible(periodic);
  rowAfter->setVisible(periodic);
  rowAt->setVisible(k == rtOnce || k == rtDay || k == rtWeek || k == rtMonth || k == rtYear);
  rowOn->setVisible(k == rtOnce);
  rowMinute->setVisible(k == rtHour);
  rowWeekdays->setVisible(k == rtWeek);
  rowOnThe->setVisible(k == rtMonth || k == rtYear);
  // Month and year share the "on the" row: month adds the day-kind box, and year adds the "day of"
  // label and the month box.
  cbDOMType->setVisible(k == rtMonth);
  lbDayOf->setVisible(k == rtYear);
  cbMonth->setVisible(k == rtYear);
  rowMoon->setVisible(k == rtMoon);
  wRules->setVisible(cbMultiReminder->isChecked());
  // The last rule cannot be deleted, because Delete is enabled only with two or more rules.
  btDeleteRule->setEnabled(RuleSet.Rules && Rules().size() > 1);
  UpdateWeekdayColours();
}

void TframeRuleEdit::UpdateWords() {
  const int n = seRepeatEvery->value();
  // The every label is inflected for the count through the kind's translation number; once and
  // moon have none, so they show the plain word and no unit.
  const int everyID = EveryPluralID(rtCurrent);
  lbEvery->setText(everyID ? GetTranslationPluralAdd(ResStr(rsEvery), everyID, n) : ResStr(rsEvery));
  lbEveryUnit->setText(rtCurrent == rtOnce || rtCurrent == rtMoon
                           ? QString()
                           : TReminderInterface::TimeIntervalToString(n, rtCurrent));
  lbMinutes->setText(TReminderInterface::TimeIntervalToString(seMinute->value(), rtMinute));
  lbMoonEvery->setText(ResStr(rsEvery));
  // The moon picture is sized to the font height plus 4 pixels, and combo index 0..3 maps to phase
  // 1..4.
  imMoon->setPixmap(MoonPicture(TMoonType(cbMoonType->currentIndex() + 1),
                                fontMetrics().height() + 4));
}

void TframeRuleEdit::UpdateRuleTexts() {
  if (!ReminderItemCurrent)
    return;
  const TReminderItem &rule = *ReminderItemCurrent;
  btStartEvent->setText(rule.StartEventToString());
  btRemindBefore->setText(ResStr(rsFor) + u' ' + rule.RemindBeforeToString());
  btRepeatAfter->setText(rule.RepeatAfterToString());
  btTimeBound->setText(rule.TimeBoundToString());
  // Each info mark shows only when the HasOwnText callback is set and reports its own text for
  // that section.
  imRemindBefore->setVisible(HasOwnText && HasOwnText(scRemindBefore));
  imRepeatAfter->setVisible(HasOwnText && HasOwnText(scRepeatAfter));
  lbRuleText->setText(rule.ReminderRulesToString());
  btNextRun->setText(NextRunText());
  // The rule's line in the list.
  if (!RuleSet.Rules)
    return;
  // Only the current rule's line is rewritten, found by pointer, and the loop stops at the shorter
  // of the rule list and the widget list.
  for (size_t i = 0; i < Rules().size() && int(i) < lvRules->count(); ++i)
    if (Rules()[i].get() == ReminderItemCurrent)
      lvRules->item(int(i))->setText(ShortRuleText(rule));
}

QString TframeRuleEdit::NextRunText() const {
  if (!ReminderItemCurrent)
    return QString();
  // On a copy: the computation moves scratch fields of the rule.
  TReminderItem rule(*ReminderItemCurrent);
  // The next run is computed on a copy whose ini file name is emptied, starting from now and the
  // rule's last main run.
  rule.sIniFile.clear();
  const TDateTime now = qv::Now();
  TReminderRunType kind = rrtMain;
  TDateTime main = 0;
  const TDateTime next = rule.GetNextTimeRun(kind, main, now, 0, rule.dtLastMainRun);
  // A result earlier than now means there is no coming run, so the never-occurs text is shown.
  return next < now ? ResStr(rsNeverOccurs) : qv::DateTimeToStr(next);
}

void TframeRuleEdit::FillRuleList() {
  if (!RuleSet.Rules)
    return;
  // The flag keeps the list's row signal from selecting rules while the list is rebuilt;
  // afterwards the current rule's row is selected, or row 0 if it is not found.
  bUpdatingReminderRules = true;
  lvRules->clear();
  int current = 0;
  for (size_t i = 0; i < Rules().size(); ++i) {
    lvRules->addItem(ShortRuleText(*Rules()[i]));
    if (Rules()[i].get() == ReminderItemCurrent)
      current = int(i);
  }
  lvRules->setCurrentRow(current);
  bUpdatingReminderRules = false;
}

void TframeRuleEdit::UpdateWeekdayColours() {
  for (int d = 1; d <= 7; ++d) {
    QToolButton *b = sbDOW[size_t(d)];
    QPalette p = b->palette();
    const QPalette standard = b->style()->standardPalette();
    // Selected days get the style's window colour and the others the normal button colour, so the
    // state shows even without a pressed look.
    p.setColor(QPalette::Button, b->isChecked() ? standard.color(QPalette::Window)
                                                : standard.color(QPalette::Button));
    b->setPalette(p);
  }
}

// --- controls -> rule ---------------------------------------------------------------

bool TframeRuleEdit::CheckIfChanged() const {
  if (!ReminderItemCurrent)
    return false;
  const TReminderItem &rule = *ReminderItemCurrent;
  const TReminderType k = rtCurrent;
  // A different kind always counts as a changed schedule; otherwise only the fields used by the
  // current kind are compared.
  if (k != rule.rtReminderType)
    return true;
  // Date and time are compared to the second for the kinds that use them, so a stored fraction of
  // a second on its own is no change.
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
  // For month, the day-kind index equals iDOMType directly; for year, the month index is one lower
  // than iMonth.
  if (k == rtMonth && cbDOMType->currentIndex() != rule.iDOMType)
    return true;
  if (k == rtYear && cbMonth->currentIndex() + 1 != rule.iMonth)
    return true;
  // Another moon phase is another schedule as well.
  if (k == rtMoon && cbMoonType->currentIndex() + 1 != int(rule.mtMoonType))
    return true;
  return false;
}

void TframeRuleEdit::SaveRule(bool bForceChanged) {
  // Returns at once while ShowRule fills the controls, while a save is running, or when no rule is
  // current, and the refresh after the catch is then skipped too.
  if (bUpdatingForm || bUpdatingCache || !ReminderItemCurrent)
    return;
  bUpdatingCache = true;
  try {
    if (RuleSet.bMultiple)
      *RuleSet.bMultiple = cbMultiReminder->isChecked();
    // The change check runs before any field is written, because it compares the controls with the
    // rule's stored values.
    const bool changed = bForceChanged || CheckIfChanged();

    TReminderItem &rule = *ReminderItemCurrent;
    const TDateTime now = qv::Now();
    rule.dtLastEdited = now;
    // An unchanged instant keeps its fraction of a second.
    if (!FieldsShow(deDate, teTime, rule.dtRunDateTime))
      rule.dtRunDateTime = qv::FromQDate(deDate->date()) + TimeOfDay(teTime->time());
    rule.rtReminderType = rtCurrent;
    // All fields are written whatever the kind, so the values of hidden rows are kept in the rule.
    rule.iRepeatEvery = seRepeatEvery->value();
    rule.iMinute = seMinute->value();
    rule.ClearArrayDOW();
    bool anyDay = false;
    for (int d = 1; d <= 7; ++d)
      if (sbDOW[size_t(d)]->isChecked()) {
        rule.arDOW[d] = 1;
        anyDay = true;
      }
    // A rule with no day checked gets day 1, which is Sunday in the buttons' order.
    if (!anyDay)
      rule.arDOW[1] = 1;
    rule.iDOM = seDOM->value();
    rule.iDOMType = qMax(0, cbDOMType->currentIndex());
    rule.iMonth = qMax(0, cbMonth->currentIndex()) + 1;
    rule.mtMoonType = TMoonType(qMax(0, cbMoonType->currentIndex()) + 1);
    rule.bRemindBeforeActive = cbRemindBefore->isChecked();
    rule.bRepeatAfterActive = cbRepeatAfter->isChecked();
    rule.bTimeBoundActive = cbTimeBound->isChecked();

    // Only a changed schedule clears the run history and computes a new next run; a plain save
    // keeps both.
    if (changed) {
      // A new schedule starts without history.
      rule.dtLastRun = 0;
      rule.dtLastMainRun = 0;
      rule.dtStartRun = 0;
      TReminderRunType kind = rrtMain;
      TDateTime main = 0;
      // The next run is computed from now with -1 for the last two arguments, and kind and main
      // come back through the references.
      rule.dtNextRun = rule.GetNextTimeRun(kind, main, now, -1, -1);
      rule.rrtNextRunType = kind;
      rule.dtNextMainRun = main;
      // The new schedule starts at its first computed run.
      rule.dtStartRun = rule.dtNextRun;
      if (rule.dtNextRun < 0 && main > 0 && main < now) {
        // A once rule whose date has passed has no next run: its date counts
        // as run, so that it does not fire as a missed run.
        rule.dtLastRun = rule.dtLastMainRun = main;
      } else if (rule.dtNextRun < now) {
        // A computed run earlier than now is recorded as the last run, and also as the last main
        // run when it is a main run.
        rule.dtLastRun = rule.dtNextRun;
        if (kind == rrtMain)
          rule.dtLastMainRun = rule.dtNextRun;
      }
    }
  } catch (const std::exception &e) {
    LogFailure("SaveCache", e);
  }
  // The flag is reset outside the try, so a failed save does not block later saves, and the
  // refresh and the change notice still run after a logged failure.
  bUpdatingCache = false;
  ShowRows();
  UpdateWords();
  UpdateRuleTexts();
  Changed();
}

// --- kinds, weekdays, sections -------------------------------------------------------

void TframeRuleEdit::SetKind(TReminderType Kind) {
  // The kind is set before the save, because SaveRule writes rtCurrent into the rule and
  // CheckIfChanged compares it.
  rtCurrent = Kind;
  if (QAbstractButton *b = bgKinds->button(int(Kind)))
    b->setChecked(true);
  SaveRule();
}

void TframeRuleEdit::WeekdayClicked(int iDOW) {
  QToolButton *b = sbDOW[size_t(iDOW)];
  // For example, with only Monday down, clicking Monday again puts it back down, so at least one
  // day always stays selected.
  if (!b->isChecked()) {
    // The only selected day stays selected.
    bool other = false;
    for (int d = 1; d <= 7; ++d)
      other = other || (d != iDOW && sbDOW[size_t(d)]->isChecked());
    if (!other)
      b->setChecked(true);
  }
  UpdateWeekdayColours();
  SaveRule();
}

void TframeRuleEdit::SectionSwitched(QCheckBox *Box) {
  // The save comes first, so the section's active flag is in the rule before its details open.
  SaveRule();
  // Nothing opens while ShowRule sets the boxes, or when a section is switched off.
  if (bUpdatingForm || !Box->isChecked() || !ReminderItemCurrent)
    return;
  TReminderItem &rule = *ReminderItemCurrent;
  // The first time a section is switched on for a rule, its details open.
  if (Box == cbRemindBefore && rule.bRemindBeforeFirst) {
    rule.bRemindBeforeFirst = false;
    OpenDetails(scRemindBefore);
  } else if (Box == cbRepeatAfter && rule.bRepeatAfterFirst) {
    rule.bRepeatAfterFirst = false;
    OpenDetails(scRepeatAfter);
  } else if (Box == cbTimeBound && rule.bTimeBoundFirst) {
    rule.bTimeBoundFirst = false;
    OpenDetails(scTimeBound);
  }
}

void TframeRuleEdit::OpenDetails(int iSection) {
  if (!ReminderItemCurrent || !OpenRuleDetails)
    return;
  try {
    // The details callback returns true when it changed the rule; only then is the edit time set,
    // the form refilled and the change reported.
    if (OpenRuleDetails(iSection)) {
      ReminderItemCurrent->dtLastEdited = qv::Now();
      ShowRule();
      Changed();
    }
  } catch (const std::exception &e) {
    LogFailure("OpenRuleDetails", e);
  }
}

void TframeRuleEdit::ShowNextRuns() {
  try {
    // The window is created once and reused; later calls only re-initialise it and raise it.
    const bool first = !formNextRun;
    if (first)
      formNextRun = new TformNextRun(this);
    // The window gets the current rule and whether the form currently differs from that rule.
    formNextRun->Init(ReminderItemCurrent, CheckIfChanged());
    if (first) {
      formNextRun->adjustSize();
      QWidget *editor = window();
      const QScreen *screen = editor->screen() ? editor->screen() : QGuiApplication::primaryScreen();
      if (screen) {
        const QPoint centre = screen->availableGeometry().center();
        // On first placement the left edge goes at the screen centre plus half the editor width,
        // and the top at the centre minus half the editor height. For example, a centre of (960,
        // 540) and a 600x400 editor give (1260, 340).
        formNextRun->move(centre.x() + editor->width() / 2, centre.y() - editor->height() / 2);
      }
    }
    formNextRun->show();
    formNextRun->raise();
  } catch (const std::exception &e) {
    LogFailure("ShowNextRuns", e);
  }
}

// --- the list of rules ---------------------------------------------------------------

void TframeRuleEdit::SelectRule(int iIndex) {
  if (!RuleSet.Rules || iIndex < 0 || iIndex >= int(Rules().size()))
    return;
  ReminderItemCurrent = Rules()[size_t(iIndex)].get();
  *RuleSet.iSelected = iIndex;
  // The list row is moved under bUpdatingReminderRules, so its row signal does not call SelectRule
  // again.
  if (lvRules->currentRow() != iIndex) {
    bUpdatingReminderRules = true;
    lvRules->setCurrentRow(iIndex);
    bUpdatingReminderRules = false;
  }
  ShowRule();
  // An open next-runs window follows the new rule, which is passed as unchanged.
  if (formNextRun)
    formNextRun->Init(ReminderItemCurrent, false);
  Changed();
}

void TframeRuleEdit::AddRule() {
  try {
    if (!RuleSet.Add)
      return;
    RuleSet.Add();
    FillRuleList();
    // The new rule is taken to be the last one in the list and is selected.
    SelectRule(int(Rules().size()) - 1);
  } catch (const std::exception &e) {
    LogFailure("AddRule", e);
  }
}

void TframeRuleEdit::CopyRule() {
  try {
    if (!ReminderItemCurrent || !RuleSet.Add)
      return;
    const TReminderItem &source = *ReminderItemCurrent;
    TReminderItem *copy = RuleSet.Add();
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
    *RuleSet.iSelected = int(Rules().size()) - 1;
    // bForceChanged makes SaveRule clear the copy's run history and compute its next run, even
    // when the form matches the values already in the copy.
    SaveRule(true);
    FillRuleList();
    SelectRule(*RuleSet.iSelected);
  } catch (const std::exception &e) {
    LogFailure("CopyRule", e);
  }
}

void TframeRuleEdit::DeleteRule() {
  try {
    if (!RuleSet.Rules || Rules().size() <= 1 || !RuleSet.Delete)
      return;
    // With no row selected, the first rule is selected so the question and the deletion have a
    // target.
    if (lvRules->currentRow() < 0)
      SelectRule(0);
    if (!ConfirmDelete || !ConfirmDelete())
      return;
    const int index = lvRules->currentRow();
    // The current pointer is dropped before the deletion so nothing points at the removed rule,
    // and the first rule becomes current afterwards.
    ReminderItemCurrent = nullptr;
    // A row of -1 falls back to index 0.
    RuleSet.Delete(index < 0 ? 0 : index);
    ReminderItemCurrent = Rules().front().get();
    FillRuleList();
    SelectRule(0);
  } catch (const std::exception &e) {
    LogFailure("DeleteRule", e);
  }
}

// --- time presets ---------------------------------------------------------------------

void TframeRuleEdit::BuildTimePresetMenu() {
  try {
    // The menu is rebuilt from the file each time, and the four unit submenus are always added,
    // even when empty.
    mnTimePresets->clear();
    QMenu *minutes = mnTimePresets->addMenu(Tr(3245, QStringLiteral("Minutes")));
    QMenu *hours = mnTimePresets->addMenu(Tr(3246, QStringLiteral("Hours")));
    QMenu *days = mnTimePresets->addMenu(Tr(3247, QStringLiteral("Days")));
    QMenu *weeks = mnTimePresets->addMenu(Tr(3248, QStringLiteral("Weeks")));
    for (const TTimePreset &p : ReadTimePresetMenu(sPresetIniFile)) {
      // Hour, day and week presets go to their own submenus, and any other unit lands in Minutes.
      QMenu *menu = p.rtUnit == rtWeek ? weeks : p.rtUnit == rtDay ? days : p.rtUnit == rtHour ? hours : minutes;
      QAction *a = menu->addAction(ResStr(rsIn) + u' ' + QString::number(p.iCount) + u' ' +
                                   TReminderInterface::TimeIntervalToString(p.iCount, p.rtUnit));
      // The preset is captured by value, so the action does not depend on the list it was read
      // from.
      connect(a, &QAction::triggered, this, [this, p] { ApplyTimePreset(p); });
    }
    mnTimePresets->addSeparator();
    QAction *customize = mnTimePresets->addAction(Tr(3249, QStringLiteral("Customize...")));
    connect(customize, &QAction::triggered, this, &TframeRuleEdit::CustomizeTimePresets);
  } catch (const std::exception &e) {
    LogFailure("BuildTimePresetMenu", e);
  }
}

void TframeRuleEdit::ApplyTimePreset(const TTimePreset &Preset) {
  const TDateTime at = AddTimePreset(qv::Now(), Preset);
  // Date and time are set under bUpdatingForm so the two change signals do not save a half-set
  // instant, and one save follows. For example, at 10:50 a 15-minute preset gives 11:05 today.
  bUpdatingForm = true;
  deDate->setDate(qv::ToQDate(at));
  teTime->setTime(qv::ToQTime(at));
  bUpdatingForm = false;
  SaveRule();
}

void TframeRuleEdit::CustomizeTimePresets() {
  try {
    TformReminderAddTimeEdit editor(sPresetIniFile, this);
    // The editor runs modally, and the menu is rebuilt afterwards to show the edited presets.
    editor.exec();
    BuildTimePresetMenu();
  } catch (const std::exception &e) {
    LogFailure("CustomizeTimePresets", e);
  }
}
