// Attribute-string lookup on arbitrary text: the input is split at its first
// NUL byte into the text and the name. Also checks that a value built into an
// attribute string reads back, and that line-break encoding round-trips.
#include "core/values.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok) {
  if (!ok)
    std::abort();
}

bool IsPlainName(const QString &s) {
  if (s.isEmpty())
    return false;
  for (QChar c : s)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype nul = input.indexOf('\0');
  const QString text = QString::fromUtf8(nul < 0 ? input : input.left(nul));
  const QString name = nul < 0 ? QStringLiteral("name") : QString::fromUtf8(input.mid(nul + 1));

  // The default comes back exactly when the name is not found.
  const QString a = qv::GetParam(text, name, QStringLiteral("\x01" "A"));
  const QString b = qv::GetParam(text, name, QStringLiteral("\x01" "B"));
  Check((a == QStringLiteral("\x01" "A")) == (b == QStringLiteral("\x01" "B")));
  if (a != QStringLiteral("\x01" "A"))
    Check(a == b);

  // A value without a double quote, stored under a plain name, reads back.
  if (IsPlainName(name) && !text.contains(u'"')) {
    const QString attr = QStringLiteral("<x=\"1\" ") + name + QStringLiteral("=\"") + text +
                         QStringLiteral("\" y=\"2\">");
    QString expected = text;
    expected.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
    if (name.compare(QStringLiteral("x"), Qt::CaseInsensitive) != 0)
      Check(qv::GetParam(attr, name) == expected);
  }

  // Line breaks: every CRLF, CR and LF comes back as one LF.
  if (!text.contains(QStringLiteral("#13"))) {
    const QString encoded = qv::EncodeLineBreaks(text);
    Check(!encoded.contains(u'\r') && !encoded.contains(u'\n'));
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    Check(qv::DecodeLineBreaks(encoded) == normal);
  }
  return 0;
}
