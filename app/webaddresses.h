#pragma once
// Every web and mail address of the maker that the program uses, in one place.
//
// The host is a reserved example domain (RFC 2606) until the project has a web
// site of its own; changing it here changes every page the program opens.
// "$LangFolder$" stands for the language's web folder (translated text number 4)
// and is replaced before an address is opened.

namespace qv::web {

// The maker's web site, without a trailing slash.
inline constexpr char kSite[] = "https://quorvant.example";
// Product home page (About window, the version window's "Visit Quorvant website").
inline constexpr char kProductPage[] = "https://quorvant.example$LangFolder$/";
// Download page of the newest version (the version window's "Download new version").
inline constexpr char kDownloadPage[] = "https://quorvant.example$LangFolder$/download/";
// Query added to the two pages above when the version window opens them.
inline constexpr char kNewVersionQuery[] = "?a=nv";
// Quick-start page: kSite + this path + ("-" + web folder) + ".php?ver=" + version (+ "&a=" + campaign).
inline constexpr char kQuickstartPath[] = "/welcome/welcome-qv";
// Languages page of the tray menu's "More..." entry.
inline constexpr char kLanguagesPage[] = "https://quorvant.example$LangFolder$/languages/";
// Version check: kSite + this path; the answer's part before the first ":" is the newest version.
inline constexpr char kVersionCheckPath[] = "/welcome/newver2.php?wv=1&ver=qv-";
// Instructions for adding the quick-add button to Mozilla Firefox (options window).
inline constexpr char kBrowserIntegrationPage[] = "https://quorvant.example$LangFolder$/firefox/";
// Support mail address (bug reports, About window).
inline constexpr char kSupportMail[] = "support@quorvant.example";

} // namespace qv::web
