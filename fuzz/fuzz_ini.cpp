// Parses arbitrary bytes as an INI file, reads everything, writes it back and
// checks that the rewritten text reads the same; then writes a value taken from
// the input and checks that it reads back unchanged.
#include "core/inifile.h"
#include "core/values.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kNoFile = QStringLiteral("/nonexistent-qv-fuzz/fuzz.ini");

void Check(bool ok) {
  if (!ok)
    std::abort();
}

// Every section with every key and value, in order.
QStringList Dump(const TMemIniFile &ini) {
  QStringList out;
  for (const QString &section : ini.ReadSections()) {
    out << u'[' + section + u']';
    Check(ini.SectionExists(section));
    for (const QString &key : ini.ReadSection(section)) {
      Check(ini.ValueExists(section, key));
      out << key + u'=' + ini.ReadString(section, key, QStringLiteral("\x01missing"));
    }
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  TMemIniFile ini(kNoFile);
  ini.SetText(input);
  const QStringList sections = ini.ReadSections();
  const QStringList dump = Dump(ini);

  const QByteArray text = ini.Text();
  TMemIniFile again(kNoFile);
  again.SetText(text);
  Check(again.ReadSections() == sections);
  Check(Dump(again) == dump);
  Check(again.Text() == text);

  // A value from the input written into the first section (or a new one).
  const QString decoded = DecodeText(input);
  const QString value = decoded.left(64);
  const QString section = sections.isEmpty() ? QStringLiteral("fuzz") : sections.first();
  const QString key = QStringLiteral("FuzzKey");
  if (again.WriteString(section, key, value)) {
    TMemIniFile written(kNoFile);
    written.SetText(again.Text());
    const QString expected = qv::EncodeLineBreaks(value);
    Check(written.ReadString(section, key, QString()) == expected);
    written.DeleteKey(section, key);
    Check(!written.ValueExists(section, key));
    written.EraseSection(section);
    Check(!written.SectionExists(section));
  }
  return 0;
}
