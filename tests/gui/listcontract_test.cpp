// What every kind's list window does the same way, as one typed test suite:
// each kind adds its traits (how its objects are stored, how its list is
// made, how a tick shows) to the list of kinds below, and its list must pass
// loading, renumbering, copying, deleting, moving, switching on and off, and
// the tick that touches only the objects that are due.

#include "core/datetime.h"
#include "core/inifile.h"
#include "core/secondticker.h"
#include "objects/reminder/reminder.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownlist.h"
#include "objects/reminder/ui/reminderlist.h"
#include "support/testsupport.h"
#include "unit/reminder/reminder_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

const TDateTime kStart = qv::EncodeDateTime(2025, 6, 2, 8, 59, 50);

// --- the kinds -------------------------------------------------------------------------

// Reminders: each object a reminder with one once rule at its due instant.
struct TReminderKindTraits {
  using TList = TformReminderList;
  struct TEnvironment {
    remtest::TTestServices services;
    remtest::TRecordingHost host;
    QString IniFile() const { return services.ReminderIni(); }
  };
  static QString Object(int iID, int iOrder, const QString &sTitle, bool bEnabled, TDateTime dtDue) {
    return QStringLiteral("[%1]\r\nOrderID=%2\r\nReminderMessage=%3\r\nReminderMessageActive=1\r\n"
                          "ReminderCountDownActive=0\r\nReminderSingleID=%4\r\n"
                          "[r_%4]\r\nParentObjectID=%1\r\nObjectActive=%5\r\nReminderType=1\r\n"
                          "RunDateTime=%6\r\n")
        .arg(iID)
        .arg(iOrder)
        .arg(sTitle)
        .arg(iID + 100)
        .arg(bEnabled ? 1 : 0)
        .arg(QString::number(dtDue, 'f', 10));
  }
  // What the kind does when an object is due: the reminder shows its message.
  static QStringList Fired(TEnvironment &Env) { return Env.host.Only({"message:display"}); }
  static QString FiredFor(const QString &sTitle) { return QStringLiteral("message:display ") + sTitle; }
};

// Countdowns: a reminder with its title in its window section; no windows here.
struct TCountdownKindTraits {
  using TList = TformCountdownList;
  struct TEnvironment {
    remtest::TTestServices services;
    remtest::TRecordingHost host;
    QString IniFile() const { return services.global.GetCountdownIni(); }
  };
  static QString Object(int iID, int iOrder, const QString &sTitle, bool bEnabled, TDateTime dtDue) {
    return TReminderKindTraits::Object(iID, iOrder, sTitle, bEnabled, dtDue) +
           QStringLiteral("[cd_%1]\r\nTitle=%2\r\n").arg(iID).arg(sTitle);
  }
  static QStringList Fired(TEnvironment &Env) { return Env.host.Only({"message:display"}); }
  static QString FiredFor(const QString &sTitle) { return QStringLiteral("message:display ") + sTitle; }
};

using TKinds = ::testing::Types<TReminderKindTraits, TCountdownKindTraits>;

// --- the contract ----------------------------------------------------------------------

template <class TKind> class ListContract : public ::testing::Test {
protected:
  ListContract() = default;

  void Write(const QString &text) { qvtest::WriteAll(env.IniFile(), text.toUtf8()); }
  // Three objects stored out of order (orders 7, 2, 5), none due soon.
  void WriteThree() {
    const TDateTime later = kStart + qv::OneHour;
    Write(TKind::Object(1, 7, QStringLiteral("Gamma"), true, later) +
          TKind::Object(2, 2, QStringLiteral("Alpha"), true, later) +
          TKind::Object(3, 5, QStringLiteral("Beta"), true, later));
  }
  typename TKind::TList &Open() {
    list = std::make_unique<typename TKind::TList>();
    list->AskQuestion = [this](const QString &) { return bAnswer; };
    list->ExecDialog = [](QDialog &) { return 0; };
    list->LoadList();
    return *list;
  }
  QStringList Titles() const {
    QStringList out;
    for (int row = 0; row < list->RowCount(); ++row)
      out << list->CellText(row, 0);
    return out;
  }
  QStringList StoredOrders() const {
    const TMemIniFile ini(env.IniFile());
    QStringList out;
    for (int row = 0; row < list->RowCount(); ++row)
      out << ini.ReadString(QString::number(list->ObjectAt(row)->ObjectID()),
                            QStringLiteral("OrderID"), QStringLiteral("-"));
    return out;
  }
  // A list freshly loaded from the file.
  std::unique_ptr<typename TKind::TList> Reopened() {
    auto fresh = std::make_unique<typename TKind::TList>();
    fresh->LoadList();
    return fresh;
  }

  remtest::TFixedClock clock{kStart};
  typename TKind::TEnvironment env;
  std::unique_ptr<typename TKind::TList> list;
  bool bAnswer = true;
};

TYPED_TEST_SUITE(ListContract, TKinds);

TYPED_TEST(ListContract, LoadsInOrderAndRenumbers) {
  this->WriteThree();
  this->Open();
  EXPECT_EQ(this->Titles(), QStringList({"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(this->StoredOrders(), QStringList({"0", "1", "2"}));
  EXPECT_EQ(this->list->SelectedObject(), this->list->ObjectAt(0));
}

TYPED_TEST(ListContract, CopiesBelowTheSourceAndDeletesAfterAsking) {
  this->WriteThree();
  auto &list = this->Open();
  list.SelectRow(0);
  list.ObjectCopy();
  EXPECT_EQ(this->Titles(), QStringList({"Alpha", "Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(list.RowOf(list.SelectedObject()), 1);
  const int copyID = list.SelectedObject()->ObjectID();
  EXPECT_EQ(copyID, 4); // one above the largest id
  EXPECT_EQ(this->StoredOrders(), QStringList({"0", "1", "2", "3"}));

  this->bAnswer = false;
  list.ObjectDeleteSelected();
  EXPECT_EQ(list.RowCount(), 4);
  this->bAnswer = true;
  list.ObjectDeleteSelected();
  EXPECT_EQ(this->Titles(), QStringList({"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(this->StoredOrders(), QStringList({"0", "1", "2"}));
  EXPECT_FALSE(TMemIniFile(this->env.IniFile()).SectionExists(QString::number(copyID)));
  EXPECT_EQ(this->Reopened()->RowCount(), 3);
}

TYPED_TEST(ListContract, MovesUpAndDownAndTheFileKeepsTheOrder) {
  this->WriteThree();
  auto &list = this->Open();
  list.SelectRow(0);
  list.ObjectMoveUp(); // the first row stays
  list.ObjectMoveDown();
  list.ObjectMoveDown();
  EXPECT_EQ(this->Titles(), QStringList({"Beta", "Gamma", "Alpha"}));
  EXPECT_EQ(list.RowOf(list.SelectedObject()), 2);
  EXPECT_FALSE(list.btDown->isEnabled());
  list.ObjectMoveUp();
  EXPECT_EQ(this->Titles(), QStringList({"Beta", "Alpha", "Gamma"}));
  EXPECT_EQ(this->StoredOrders(), QStringList({"0", "1", "2"}));

  auto fresh = this->Reopened();
  QStringList titles;
  for (int row = 0; row < fresh->RowCount(); ++row)
    titles << fresh->CellText(row, 0);
  EXPECT_EQ(titles, QStringList({"Beta", "Alpha", "Gamma"}));
}

TYPED_TEST(ListContract, SwitchesAnObjectOffAndOnAtOnce) {
  this->WriteThree();
  auto &list = this->Open();
  list.SelectRow(1);
  QCheckBox *own = list.StateBoxes.at(0);
  ASSERT_TRUE(own->isChecked());
  own->click();
  EXPECT_FALSE(list.ObjectAt(1)->ObjectActive());
  EXPECT_FALSE(this->Reopened()->ObjectAt(1)->ObjectActive());
  // The other switches mean nothing for an object that is off.
  for (size_t i = 1; i < list.StateBoxes.size(); ++i)
    EXPECT_FALSE(list.StateBoxes[i]->isEnabled()) << i;
  own->click();
  EXPECT_TRUE(list.ObjectAt(1)->ObjectActive());
  EXPECT_TRUE(this->Reopened()->ObjectAt(1)->ObjectActive());
}

TYPED_TEST(ListContract, TheTickTouchesOnlyTheObjectsThatAreDue) {
  this->Write(TypeParam::Object(1, 0, QStringLiteral("Soon"), true, kStart + 5 * qv::OneSecond) +
              TypeParam::Object(2, 1, QStringLiteral("Later"), true, kStart + qv::OneHour) +
              TypeParam::Object(3, 2, QStringLiteral("Off"), false, kStart + 3 * qv::OneSecond));
  auto &list = this->Open();
  list.Init(); // every object once
  EXPECT_EQ(list.Registry->LastTickCount(), 3);
  EXPECT_TRUE(list.TimerExecute->IsActive());
  // Next: the due object, in its own second.
  EXPECT_NEAR(list.Registry->NextDue(), kStart + 5 * qv::OneSecond, qv::OneMSec);

  int touched = 0;
  for (int s = 1; s <= 10; ++s) {
    this->clock.clock.Advance(1000);
    list.TimerExecuteTimer();
    touched += list.Registry->LastTickCount();
  }
  // The due object on its second and once more for its catch-up; nothing else.
  EXPECT_EQ(touched, 2);
  EXPECT_EQ(TypeParam::Fired(this->env), QStringList({TypeParam::FiredFor(QStringLiteral("Soon"))}));
  list.DeInit();
  EXPECT_FALSE(list.TimerExecute->IsActive());
}

} // namespace
