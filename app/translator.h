#pragma once
// Translation of every user-visible text by number from the plain-text language
// files in the program's "Lang" folder; the English text compiled into the
// program is the default for every number.

#include "core/resourcestrings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Property kinds passed with each request.
enum TTranslateKind : int {
  tkText = 0,       // a plain text
  tkCaption = 1,    // a caption or text
  tkHint = 3,       // a hint (tooltip)
  tkItems = 4,      // an item list: ";" in the translation becomes a line break
  tkLines = 5,      // a multi-line text: likewise
  tkPlural = -1,    // a plural form
  tkOptional = -10, // an optional text: a missing translation is not reported
};

// Anything that translates itself: every window of the program.
class ITranslatable {
public:
  virtual ~ITranslatable() = default;
  virtual void Translate() = 0;
};

class TGlobalTranslator : public TPluralTranslator {
public:
  TGlobalTranslator();
  ~TGlobalTranslator() override;

  // Loads a language file from sLangFolder. An empty name goes back to the
  // English defaults; a file that does not exist or cannot be read keeps the
  // language loaded before. Installs this translator as the plural translator.
  void Init(const QString &sLangFile, const QString &sLangFolder);
  QString GetTranslation(int iID, const QString &sDefault, int iPropertyType = tkCaption,
                         const QString &sObjectName = QString()) const;
  QString GetTranslationPlural(const QString &sDefault1, const QString &sDefault2, int iCount,
                               int iExtendedID);
  QString GetTranslationPlural2(const QString &sDefault1, const QString &sDefault2, int iCount,
                                int iID, int iExtendedID1, int iExtendedID0) override;
  QString GetTranslationPluralAdd(const QString &sDefault, int iExtendedID, int iCount) override;
  // Calls Translate on every registered window, in registration order.
  void TranslateExistingForms();
  // Runs the resource strings through the current language.
  void TranslateResourceStrings();
  // Number (iPart 1) or text (iPart 2) of a language-file line.
  static QString SplitString(const QString &s, int iPart);
  // The text of number 2 of a language file (its own name), or the last line's text.
  static QString ReadLanguageName(const QString &sFilePath);
  // Reads a language file into its lines: UTF-8 (a leading byte-order mark is
  // skipped), or, when the bytes are not valid UTF-8, the single-byte code page
  // named by the file's own number 1 (see DecodeLanguageBytes). Up to five
  // tries, 50 ms apart. False (and sError set) when the file cannot be read.
  static bool ReadLanguageFile(const QString &sFilePath, QStringList &slLines, QString &sError);
  // Decodes the bytes of a language file. Text that is not valid UTF-8 is read
  // in the "system code page", which on this platform is taken from the file's
  // number 1 ("1251" -> windows-1251 ...): the Windows single-byte code pages
  // 874 and 1250..1258 are built in; other names are handed to QStringDecoder
  // (which knows them when Qt is built with ICU); everything else falls back to
  // windows-1252.
  static QString DecodeLanguageBytes(const QByteArray &baData);
  // Whether generated texts get an upper-case first letter (off for code page "2312").
  bool AutoCapitalize() const { return sCodepage != QStringLiteral("2312"); }

  void RegisterForm(ITranslatable *form);
  void UnregisterForm(ITranslatable *form);

  QList<std::pair<int, QString>> slLang; // sorted by number
  bool bVistaFontSet = true;
  bool bVistaFontAutoEnumLabels = false;
  bool bInited = false;
  bool bUseEnglish = true;
  QList<ITranslatable *> FormList;
  bool bUsePlurals = false;
  QString sCodepage;
  QString sTranslator;
  QString sLangFile;
};

// The language submenu of the tray menu: the "*.txt" files of the Lang folder,
// sorted by name, each with its caption (its number 2, else its last line's
// text). The menu is hidden when "english.txt" is not among the files.
struct TLanguageMenuEntry {
  QString sCaption;
  QString sFileName;
};
struct TLanguageMenu {
  bool bVisible = false;
  QList<TLanguageMenuEntry> Entries;
  int iChecked = -1; // the current language file, or "english.txt" with none set
};
TLanguageMenu ListLanguages(const QString &sLangFolder, const QString &sCurrentLangFile);

// Replaces "$LangFolder$" in a web address by "/" + the translation of number 4,
// or by nothing when that translation is empty.
QString ReplaceURLLanguage(const QString &sURL);

// The one translator of the process (created on first use).
TGlobalTranslator &GlobalTranslator();
// Shorthand for windows: the translation of a number, with its English default.
inline QString Tr(int iID, const QString &sDefault, int iKind = tkCaption,
                  const QString &sObjectName = QString()) {
  return GlobalTranslator().GetTranslation(iID, sDefault, iKind, sObjectName);
}
