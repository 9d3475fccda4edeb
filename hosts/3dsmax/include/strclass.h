// The host's string classes: WStr (wide), CStr (narrow, the platform's code page: UTF-8 here),
// MSTR/TSTR (the host's string type, wide) and FilterList (file dialog filters).
#pragma once

#include "maxtypes.h"
#include "strbasic.h"

#include <cstddef>
#include <string>
#include <vector>

class WStr;

class UtilExport CStr : public MaxHeapOperators {
 public:
  CStr();
  CStr(const char* text);
  CStr(const CStr& other);
  CStr(CStr&& other) noexcept;
  ~CStr();
  CStr& operator=(const CStr& other);
  CStr& operator=(CStr&& other) noexcept;
  CStr& operator=(const char* text);

  const char* data() const;
  operator const char*() const;
  // Room for nchars characters and a terminator; (size_t)-1 keeps the current size.
  char* dataForWrite(size_t nchars = (size_t)-1);
  bool isNull() const { return data()[0] == 0; }
  int Length() const;
  int length() const { return Length(); }
  // The wide form: the text read as UTF-8 (bytes that are not UTF-8 become U+FFFD).
  WStr ToWStr() const;
  CStr& operator+=(const CStr& other);
  bool operator==(const CStr& other) const;
  bool operator!=(const CStr& other) const { return !(*this == other); }

 private:
  std::string text_;
};

class UtilExport WStr : public MaxHeapOperators {
 public:
  WStr();
  WStr(const wchar_t* text);
  WStr(const WStr& other);
  WStr(WStr&& other) noexcept;
  ~WStr();
  WStr& operator=(const WStr& other);
  WStr& operator=(WStr&& other) noexcept;
  WStr& operator=(const wchar_t* text);

  const wchar_t* data() const;
  operator const wchar_t*() const;
  // Room for nchars characters and a terminator; (size_t)-1 keeps the current size. The text ends
  // at the first terminator the caller writes.
  wchar_t* dataForWrite(size_t nchars = (size_t)-1);
  bool isNull() const { return data()[0] == 0; }
  int Length() const;
  int length() const { return Length(); }
  void Resize(int nchars);
  // The narrow form in the platform's code page (UTF-8 here); unpaired surrogates become U+FFFD.
  CStr ToCStr() const;
  // Whether the text ends with s (or c); without case sensitivity letters compare case-folded.
  bool EndsWith(const WStr& s, bool caseSensitive = true);
  bool EndsWith(wchar_t c, bool caseSensitive = true);
  bool StartsWith(const WStr& s, bool caseSensitive = true) const;
  WStr Substr(int start, int nchars) const;
  int first(wchar_t c) const;
  int last(wchar_t c) const;
  void toUpper();
  void toLower();
  WStr& Append(const WStr& other);
  WStr& operator+=(const WStr& other);
  WStr& operator+=(wchar_t c);
  WStr operator+(const WStr& other) const;
  bool operator==(const WStr& other) const;
  bool operator==(const wchar_t* other) const;
  bool operator!=(const WStr& other) const { return !(*this == other); }
  bool operator<(const WStr& other) const;
  wchar_t& operator[](int i);
  wchar_t operator[](int i) const;
  // Formats as swprintf does; returns the new length, or -1 when the format fails.
  int printf(const wchar_t* format, ...);

 private:
  void Trim();
  std::wstring text_;
};

#ifdef MCHAR_IS_WCHAR
typedef WStr MSTR;
#else
typedef CStr MSTR;
#endif
#define TSTR MSTR

// Filters of a file dialog: Append alternates a description ("Text files (*.txt)") and its
// pattern ("*.txt").
class FilterList : public MaxHeapOperators {
 public:
  UtilExport FilterList();
  UtilExport void Append(const MCHAR* name);
  UtilExport void Append(FilterList& filters);
  // The Windows dialog form: every entry followed by a terminator, and one more at the end.
  UtilExport operator const MCHAR*();
  UtilExport int GetFilterIndex();
  UtilExport void SetFilterIndex(int filterIndex);
  UtilExport int GetNewFilterIndex();
  UtilExport void SetNewFilterIndex(int filterIndex);
  // Description and pattern of filter i; null past the end.
  UtilExport const MCHAR* GetFilterDescriptor(unsigned int i);
  UtilExport const MCHAR* GetFilterExtension(unsigned int i);

 private:
  std::vector<std::wstring> entries_;
  std::vector<MCHAR> joined_;
  int filterIndex_ = 0;
  int newFilterIndex_ = 0;
};
