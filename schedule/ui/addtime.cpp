/*
 * Stores the time presets offered for adding time, one key per preset in the sAddTimeSection
 * section. The key name tells the unit, and the value holds the count in the form <value="n">.
 * ReadTimePresetMenu reads every preset for the menu, ReadTimePresets reads one unit's counts, and
 * WriteTimePresets replaces one unit's keys; AddTimePreset adds a preset to a date-time. The
 * editor dialog loads the chosen unit's counts into Counts and edits them through TformNewTime.
 * After each change it writes the unit's whole list back (Store) and rebuilds the list widget
 * (FillList).
 */
#include "schedule/ui/addtime.h"

#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/values.h"
#include "schedule/ui/newtime.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString Section() { return QString::fromLatin1(sAddTimeSection); }
} // namespace

// A value from which no integer can be read, or one with no "value" parameter, counts as 1.
int TimePresetCount(const QString &sValue) {
  bool ok = false;
  const int n = qv::GetParam(sValue, QStringLiteral("value")).trimmed().toInt(&ok);
  return ok ? n : 1;
}

QList<TTimePreset> ReadTimePresetMenu(const QString &sIniFile) {
  QList<TTimePreset> result;
  if (sIniFile.isEmpty())
    return result;
  TMemIniFile ini(sIniFile);
  for (const QString &key : ini.ReadSection(Section())) {
    // The unit is picked by substring in the lower-cased key, with week tested before day:
    // "week_0" gives weeks, and a key with none of the words gives minutes.
    const QString name = key.toLower();
    TTimePreset p;
    if (name.contains(QStringLiteral("week")))
      p.rtUnit = rtWeek;
    else if (name.contains(QStringLiteral("day")))
      p.rtUnit = rtDay;
    else if (name.contains(QStringLiteral("hour")))
      p.rtUnit = rtHour;
    else
      p.rtUnit = rtMinute;
    p.iCount = TimePresetCount(ini.ReadString(Section(), key, QString()));
    result.append(p);
  }
  return result;
}

QString TimePresetUnitWord(TReminderType Unit) {
  switch (Unit) {
  case rtHour: return QStringLiteral("hour");
  case rtDay: return QStringLiteral("day");
  case rtWeek: return QStringLiteral("week");
  default: return QStringLiteral("minute");
  }
}

// Here the key must start with the unit word, so "hour_2" matches hours; the menu reader above
// matches the word anywhere in the key.
QList<int> ReadTimePresets(const QString &sIniFile, TReminderType Unit) {
  QList<int> result;
  if (sIniFile.isEmpty())
    return result;
  TMemIniFile ini(sIniFile);
  const QString word = TimePresetUnitWord(Unit);
  for (const QString &key : ini.ReadSection(Section()))
    if (key.toLower().startsWith(word))
      result.append(TimePresetCount(ini.ReadString(Section(), key, QString())));
  return result;
}

// All of the unit's keys are deleted, and the counts are written back numbered from 0: hours {5,
// 10} become hour_0=<value="5"> and hour_1=<value="10">. An empty list only deletes, and the
// result is that of UpdateFile.
bool WriteTimePresets(const QString &sIniFile, TReminderType Unit, const QList<int> &Counts) {
  if (sIniFile.isEmpty())
    return false;
  TMemIniFile ini(sIniFile);
  const QString word = TimePresetUnitWord(Unit);
  for (const QString &key : ini.ReadSection(Section()))
    if (key.toLower().startsWith(word))
      ini.DeleteKey(Section(), key);
  for (int i = 0; i < Counts.size(); ++i)
    ini.WriteString(Section(), word + u'_' + QString::number(i),
                    QStringLiteral("<value=\"") + QString::number(Counts[i]) + QStringLiteral("\">"));
  return ini.UpdateFile();
}

// The unit is counted in days, and minutes are the default: 90 minutes add 90/1440 = 0.0625, and 2
// weeks add 14.
TDateTime AddTimePreset(TDateTime dtNow, const TTimePreset &Preset) {
  double unit = 1.0 / 1440.0;
  switch (Preset.rtUnit) {
  case rtHour: unit = 1.0 / 24.0; break;
  case rtDay: unit = 1.0; break;
  case rtWeek: unit = 7.0; break;
  default: break;
  }
  return dtNow + Preset.iCount * unit;
}

// --- the preset editor ---------------------------------------------------------

TformReminderAddTimeEdit::TformReminderAddTimeEdit(const QString &A_sIniFile, QWidget *parent)
    : TCommonDialog(parent), sIniFile(A_sIniFile) {
  auto *layout = new QVBoxLayout(this);
  auto *units = new QHBoxLayout;
  // Auto-exclusive checkable buttons with the same parent act as one radio group, and a click
  // loads that button's unit.
  auto makeUnit = [&](TReminderType unit) {
    auto *b = new QToolButton(this);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setFocusPolicy(Qt::StrongFocus);
    units->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, unit] { SelectUnit(unit); });
    return b;
  };
  btMinutes = makeUnit(rtMinute);
  btHours = makeUnit(rtHour);
  btDays = makeUnit(rtDay);
  btWeeks = makeUnit(rtWeek);
  units->addStretch();
  layout->addLayout(units);

  auto *body = new QHBoxLayout;
  lvPresets = new QListWidget(this);
  body->addWidget(lvPresets, 1);
  auto *side = new QVBoxLayout;
  btAdd = new QPushButton(this);
  btEdit = new QPushButton(this);
  btDelete = new QPushButton(this);
  side->addWidget(btAdd);
  side->addWidget(btEdit);
  side->addWidget(btDelete);
  side->addStretch();
  btClose = new QPushButton(this);
  side->addWidget(btClose);
  body->addLayout(side);
  layout->addLayout(body);

  connect(btAdd, &QPushButton::clicked, this, &TformReminderAddTimeEdit::AddPreset);
  connect(btEdit, &QPushButton::clicked, this, &TformReminderAddTimeEdit::EditPreset);
  connect(btDelete, &QPushButton::clicked, this, &TformReminderAddTimeEdit::DeletePreset);
  connect(lvPresets, &QListWidget::itemDoubleClicked, this, &TformReminderAddTimeEdit::EditPreset);
  connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
  // Translate runs while Counts is still empty, so its FillList shows nothing; SelectUnit then
  // loads the minute presets.
  Translate();
  SelectUnit(rtMinute);
}

void TformReminderAddTimeEdit::Translate() {
  setWindowTitle(Tr(3300, QStringLiteral("Customize")));
  btMinutes->setText(Tr(3301, QStringLiteral("Minutes")));
  btHours->setText(Tr(3302, QStringLiteral("Hours")));
  btDays->setText(Tr(3303, QStringLiteral("Days")));
  btWeeks->setText(Tr(3304, QStringLiteral("Weeks")));
  btAdd->setText(Tr(3305, QStringLiteral("&Add...")));
  btEdit->setText(Tr(3306, QStringLiteral("&Edit")));
  btDelete->setText(Tr(3307, QStringLiteral("&Delete...")));
  btClose->setText(Tr(3308, QStringLiteral("Close")));
  // Rebuilding the list renews the texts in the current language and keeps the selected row; the
  // check covers calls made before the list exists.
  if (lvPresets)
    FillList(lvPresets->currentRow());
}

void TformReminderAddTimeEdit::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformReminderAddTimeEdit.") + QLatin1String(sMethod) +
               QStringLiteral(": ") + QString::fromStdString(e.what()),
           ltLevel0, ltDontShowMessage);
}

void TformReminderAddTimeEdit::SelectUnit(TReminderType Unit) {
  try {
    rtUnit = Unit;
    btMinutes->setChecked(Unit == rtMinute);
    btHours->setChecked(Unit == rtHour);
    btDays->setChecked(Unit == rtDay);
    btWeeks->setChecked(Unit == rtWeek);
    // Counts is re-read from the file on each switch; every edit has already been stored, so
    // nothing is lost.
    Counts = ReadTimePresets(sIniFile, Unit);
    FillList(0);
  } catch (const std::exception &e) {
    LogFailure("SelectUnit", e);
  }
}

// The selection is clamped to the list: after the last of 3 rows (row 2) is deleted, 2 rows remain
// and row 1 is selected.
void TformReminderAddTimeEdit::FillList(int iSelect) {
  lvPresets->clear();
  for (int n : Counts)
    lvPresets->addItem(TformNewTime::PresetText(n, rtUnit));
  if (lvPresets->count() > 0)
    lvPresets->setCurrentRow(qBound(0, iSelect, lvPresets->count() - 1));
}

// The write result is ignored, so the list on screen can differ from the file when the write
// fails.
void TformReminderAddTimeEdit::Store() {
  WriteTimePresets(sIniFile, rtUnit, Counts);
}

void TformReminderAddTimeEdit::AddPreset() {
  try {
    // A new preset starts with a count of 1 in the current unit.
    TformNewTime dialog(rtUnit, 1, this);
    if (dialog.exec() != QDialog::Accepted)
      return;
    Counts.append(dialog.Count());
    Store();
    // The new preset is appended, so the last row is selected.
    FillList(int(Counts.size()) - 1);
  } catch (const std::exception &e) {
    LogFailure("AddPreset", e);
  }
}

void TformReminderAddTimeEdit::EditPreset() {
  try {
    const int row = lvPresets->currentRow();
    if (row < 0 || row >= Counts.size())
      return;
    TformNewTime dialog(rtUnit, Counts[row], this);
    if (dialog.exec() != QDialog::Accepted)
      return;
    Counts[row] = dialog.Count();
    Store();
    FillList(row);
  } catch (const std::exception &e) {
    LogFailure("EditPreset", e);
  }
}

void TformReminderAddTimeEdit::DeletePreset() {
  try {
    const int row = lvPresets->currentRow();
    if (row < 0 || row >= Counts.size())
      return;
    // The question is resource text 629, followed by the selected preset's text in quotes on its
    // own line.
    const QString question = ResStr(629) + u'\n' + u'"' + lvPresets->item(row)->text() +
                             QStringLiteral("\"?");
    if (QMessageBox::question(this, windowTitle(), question,
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
      return;
    Counts.removeAt(row);
    Store();
    FillList(row);
  } catch (const std::exception &e) {
    LogFailure("DeletePreset", e);
  }
}

// Insert with no modifier adds a preset, Ctrl+Delete deletes one, and every other key goes to the
// base dialog.
void TformReminderAddTimeEdit::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
    AddPreset();
    return;
  }
  if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
    DeletePreset();
    return;
  }
  TCommonDialog::keyPressEvent(e);
}
