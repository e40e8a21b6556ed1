#ifndef COTCONV_CONVERT_FILE_KIND_H
#define COTCONV_CONVERT_FILE_KIND_H

#include <string_view>

namespace cotconv {

// What an input is, when it is no quotation file of the layout asked for:
// its lines would each be rejected, and say nothing of why.
enum class FileKind {
  QuoteText,    // a text to convert, line by line
  NotText,      // a workbook, a document or an archive
  WebPage,      // a page that a browser saved in place of the download
  HistoryFile,  // in the daily layout: line 0 holds "RGA="
};

// The kind of an input from the start of its text (after any mark): a ZIP
// (PK 03 04: .xlsx, .ods, .docx), an OLE2 compound file (D0 CF 11 E0 A1 B1
// 1A E1: .xls, .doc), a PDF (%PDF-) or a gzip (1F 8B) is NotText; after
// spaces, "<!DOCTYPE html" or "<html", in any case, is WebPage; anything
// else is QuoteText.
FileKind file_kind(std::string_view start);

}  // namespace cotconv

#endif
