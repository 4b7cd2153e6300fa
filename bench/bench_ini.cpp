// INI speed on a reminder file of realistic size: 1,000 sections of about 15
// keys each (reminders and their rules).
#include "core/inifile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds iSections sections that alternate between a reminder section named by its number (odd i)
// and a rule section named "r_" plus its number (even i). With 1,000 this gives 500 of each, with
// CRLF line ends and a blank line after each section.
QByteArray MakeReminderFile(int iSections) {
  QByteArray out;
  // About 600 bytes are reserved per section, so the appends seldom reallocate.
  out.reserve(iSections * 600);
  for (int i = 1; i <= iSections; ++i) {
    if (i % 2) {
      out += "[" + QByteArray::number(i) + "]\r\n";
      out += "Active=1\r\nOrderID=" + QByteArray::number(i) + "\r\n";
      out += "Caption=Call the dentist about the appointment #" + QByteArray::number(i) + "\r\n";
      out += "Message=Bring the insurance card#13Ask about the bill#13Leave at 14:30\r\n";
      out += "Sound=..\\Sound\\bell.wav\r\nSoundLoop=0\r\nSoundVolume=80\r\n";
      out += "MsgWindow=<left=\"120\" top=\"80\" width=\"420\" height=\"260\" font=\"Segoe UI\">\r\n";
      out += "ShowMessage=1\r\nPlaySound=1\r\nRunActions=0\r\nCountdown=0\r\n";
      out += "LastEdit=45123,5347916667\r\nHistory=45120,375;45121,375;45122,375\r\n";
      out += "Color=16777215\r\n\r\n";
    } else {
      out += "[r_" + QByteArray::number(i) + "]\r\n";
      // Each rule points back to the reminder just before it: r_2 gets ReminderID=1.
      out += "ReminderID=" + QByteArray::number(i - 1) + "\r\nActive=1\r\nType=4\r\n";
      out += "StartEvent=0\r\nInterval=1\r\nDays=0111110\r\nTimeRun=0,375\r\n";
      out += "DateStart=45000\r\nDateEnd=0\r\nRemindBefore=15\r\nRepeatAfter=5\r\n";
      out += "LastRun=45122,3750000000\r\nNextRun=45123,3750000000\r\nRemindIn=0\r\n\r\n";
    }
  }
  return out;
}

// The temporary folder holds the generated file for as long as this object lives. iBytes is the
// size of the generated content and feeds the bytes-processed rate.
struct TBenchFile {
  QTemporaryDir dir;
  QString sFile;
  qint64 iBytes = 0;
  TBenchFile() {
    sFile = dir.filePath(QStringLiteral("reminder.ini"));
    const QByteArray content = MakeReminderFile(1000);
    iBytes = content.size();
    WriteFileAtomically(sFile, content);
  }
};

// This is a function-local static, so the file is written once, on first use, and every benchmark
// below shares it.
TBenchFile &File() {
  static TBenchFile f;
  return f;
}

void BM_IniMemLoadAndReadAll(benchmark::State &state) {
  TBenchFile &f = File();
  qint64 iValues = 0;
  for (auto _ : state) {
    // A new object is built from the file on each iteration, so its construction is part of each
    // timed run.
    TMemIniFile ini(f.sFile);
    for (const QString &section : ini.ReadSections())
      for (const QString &key : ini.ReadSection(section)) {
        benchmark::DoNotOptimize(ini.ReadString(section, key, QString()));
        ++iValues;
      }
  }
  state.SetBytesProcessed(state.iterations() * f.iBytes);
  // This reports the values read per iteration: the total count divided by the iteration count.
  state.counters["values"] = double(iValues) / double(state.iterations());
}
BENCHMARK(BM_IniMemLoadAndReadAll)->Unit(benchmark::kMillisecond);

void BM_IniMemLoadOnly(benchmark::State &state) {
  TBenchFile &f = File();
  for (auto _ : state) {
    TMemIniFile ini(f.sFile);
    // Even numbers only name "r_" sections, so "500" is a name the file does not contain.
    benchmark::DoNotOptimize(ini.SectionExists(QStringLiteral("500")));
  }
  state.SetBytesProcessed(state.iterations() * f.iBytes);
}
BENCHMARK(BM_IniMemLoadOnly)->Unit(benchmark::kMillisecond);

// One setting written at the moment it changes: read, parse, change, write
// atomically (with the sync to disk).
void BM_IniSingleKeyWrite(benchmark::State &state) {
  TBenchFile &f = File();
  TIniFile ini(f.sFile);
  int i = 0;
  for (auto _ : state) {
    // The written value cycles through 45122 to 45221, starting at 45123. Section r_500 exists
    // because 500 is even.
    if (!ini.WriteString(QStringLiteral("r_500"), QStringLiteral("LastRun"),
                         QString::number(45122 + (++i % 100))))
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_IniSingleKeyWrite)->Unit(benchmark::kMillisecond);

// Section r_998 lies near the end of the file, one section before the last one, r_1000.
void BM_IniSingleKeyRead(benchmark::State &state) {
  TBenchFile &f = File();
  TIniFile ini(f.sFile);
  for (auto _ : state)
    benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("r_998"), QStringLiteral("NextRun"),
                                            QString()));
}
BENCHMARK(BM_IniSingleKeyRead)->Unit(benchmark::kMillisecond);

} // namespace
