// WStr, CStr and FilterList.
#include "strclass.h"

#include "hostrt/text_conversion.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

// Implements the narrow and wide string classes and the list of file dialog filters. Both strings
// may hold a buffer longer than their text after dataForWrite, so the text ends at the first zero
// character and not at the size of text_. Readers therefore measure with strlen or wcslen, and
// methods that extend the text first cut the buffer back to that point. ToWStr and ToCStr convert
// between the two through UTF-8. FilterList keeps descriptors and extensions alternating in one
// vector and joins them on demand.
wchar_t FoldCase(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

// Both texts must hold at least n characters; callers compare the lengths first. With n 0 the
// answer is true.
bool SameText(const wchar_t* a, const wchar_t* b, std::size_t n, bool caseSensitive) {
  for (std::size_t i = 0; i < n; ++i) {
    if (caseSensitive ? a[i] != b[i] : FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace

// CStr

CStr::CStr() = default;
// Null becomes the empty text, so text_ always has something to point at.
CStr::CStr(const char* text) : text_(text != nullptr ? text : "") {}
CStr::CStr(const CStr& other) = default;
CStr::CStr(CStr&& other) noexcept = default;
CStr::~CStr() = default;
CStr& CStr::operator=(const CStr& other) = default;
CStr& CStr::operator=(CStr&& other) noexcept = default;
CStr& CStr::operator=(const char* text) {
  text_ = text != nullptr ? text : "";
  return *this;
}
const char* CStr::data() const { return text_.c_str(); }
CStr::operator const char*() const { return text_.c_str(); }
// Gives a buffer with room for nchars characters and a terminator, keeping the present text. For
// "abc" and 10 the buffer becomes 10 long, zero-filled after the text, and Length still gives 3. A
// smaller nchars does not shorten the text, and -1 asks for no growth.
char* CStr::dataForWrite(size_t nchars) {
  text_.resize(std::strlen(text_.c_str()));
  if (nchars != static_cast<size_t>(-1) && nchars > text_.size()) text_.resize(nchars, '\0');
  return &text_[0];
}
int CStr::Length() const { return static_cast<int>(std::strlen(text_.c_str())); }
WStr CStr::ToWStr() const { return WStr(hostrt::Utf8ToWide(std::string(text_.c_str())).c_str()); }
CStr& CStr::operator+=(const CStr& other) {
  // Without this cut the addition would land behind the unused zeros of a write buffer, where no
  // reader sees it.
  text_.resize(std::strlen(text_.c_str()));
  text_ += other.data();
  return *this;
}
bool CStr::operator==(const CStr& other) const { return std::strcmp(data(), other.data()) == 0; }

// WStr

WStr::WStr() = default;
WStr::WStr(const wchar_t* text) : text_(text != nullptr ? text : L"") {}
// Copying through data() takes the text up to its terminator and leaves unused buffer behind.
WStr::WStr(const WStr& other) : text_(other.data()) {}
WStr::WStr(WStr&& other) noexcept : text_(std::move(other.text_)) { Trim(); }
WStr::~WStr() = default;
WStr& WStr::operator=(const WStr& other) {
  if (this != &other) text_ = other.data();
  return *this;
}
WStr& WStr::operator=(WStr&& other) noexcept {
  text_ = std::move(other.text_);
  Trim();
  return *this;
}
WStr& WStr::operator=(const wchar_t* text) {
  text_ = text != nullptr ? text : L"";
  return *this;
}

// A caller that wrote through dataForWrite ends the text with its own terminator.
void WStr::Trim() { text_.resize(std::wcslen(text_.c_str())); }

const wchar_t* WStr::data() const { return text_.c_str(); }
WStr::operator const wchar_t*() const { return text_.c_str(); }
// Works as CStr::dataForWrite does, counted in wide characters.
wchar_t* WStr::dataForWrite(size_t nchars) {
  Trim();
  if (nchars != static_cast<size_t>(-1) && nchars > text_.size()) text_.resize(nchars, L'\0');
  return &text_[0];
}
int WStr::Length() const { return static_cast<int>(std::wcslen(text_.c_str())); }
// Pads with spaces, as zeros would end the text and leave Length unchanged: "ab" resized to 4
// gains two spaces, to 1 it becomes "a". Zero or a negative count empties it.
void WStr::Resize(int nchars) {
  Trim();
  text_.resize(nchars > 0 ? static_cast<size_t>(nchars) : 0u, L' ');
}
CStr WStr::ToCStr() const { return CStr(hostrt::WideToUtf8(std::wstring(data())).c_str()); }

bool WStr::EndsWith(const WStr& s, bool caseSensitive) {
  std::size_t n = static_cast<std::size_t>(Length());
  std::size_t m = static_cast<std::size_t>(s.Length());
  // The length test comes first because n - m is unsigned and would wrap. For "scene.MAX" and
  // ".max", 9 - 4 starts the comparison at index 5. An empty suffix matches.
  return m <= n && SameText(data() + (n - m), s.data(), m, caseSensitive);
}
bool WStr::EndsWith(wchar_t c, bool caseSensitive) {
  int n = Length();
  return n > 0 && SameText(data() + n - 1, &c, 1, caseSensitive);
}
bool WStr::StartsWith(const WStr& s, bool caseSensitive) const {
  std::size_t m = static_cast<std::size_t>(s.Length());
  return m <= static_cast<std::size_t>(Length()) && SameText(data(), s.data(), m, caseSensitive);
}
// A start outside the text or a count below 1 gives an empty text; a count past the end is cut, so
// "camera" from 3 for 10 gives "era".
WStr WStr::Substr(int start, int nchars) const {
  std::wstring text(data());
  if (start < 0 || nchars <= 0 || static_cast<std::size_t>(start) >= text.size()) return WStr();
  return WStr(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(nchars)).c_str());
}
int WStr::first(wchar_t c) const {
  const wchar_t* found = std::wcschr(data(), c);
  // wcschr also finds the terminator, so a search for the zero character is turned into -1 here.
  return found != nullptr && c != L'\0' ? static_cast<int>(found - data()) : -1;
}
int WStr::last(wchar_t c) const {
  const wchar_t* found = std::wcsrchr(data(), c);
  return found != nullptr && c != L'\0' ? static_cast<int>(found - data()) : -1;
}
void WStr::toUpper() {
  Trim();
  // Maps one wchar_t at a time by the C locale, so the length stays the same.
  for (wchar_t& c : text_) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}
void WStr::toLower() {
  Trim();
  for (wchar_t& c : text_) c = FoldCase(c);
}
WStr& WStr::Append(const WStr& other) {
  Trim();
  text_ += other.data();
  return *this;
}
WStr& WStr::operator+=(const WStr& other) { return Append(other); }
WStr& WStr::operator+=(wchar_t c) {
  Trim();
  // A zero character would end the text, so it is not added.
  if (c != L'\0') text_ += c;
  return *this;
}
WStr WStr::operator+(const WStr& other) const {
  WStr sum(*this);
  sum.Append(other);
  return sum;
}
bool WStr::operator==(const WStr& other) const { return std::wcscmp(data(), other.data()) == 0; }
bool WStr::operator==(const wchar_t* other) const { return std::wcscmp(data(), other != nullptr ? other : L"") == 0; }
// Orders by wcscmp, so case counts: "B" comes before "a".
bool WStr::operator<(const WStr& other) const { return std::wcscmp(data(), other.data()) < 0; }
// The index is not checked; the caller keeps it from 0 to below the length.
wchar_t& WStr::operator[](int i) { return text_[static_cast<size_t>(i)]; }
wchar_t WStr::operator[](int i) const { return text_[static_cast<size_t>(i)]; }

int WStr::printf(const wchar_t* format, ...) {
  if (format == nullptr) return -1;
  std::vector<wchar_t> buffer(256);
  for (;;) {
    // Each try needs a fresh va_list, as vswprintf uses up the one it is given.
    va_list args;
    va_start(args, format);
    int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0) {
      // The text changes only after formatting succeeds, so an argument may point into this
      // string's own text, and a failure leaves it as it was.
      text_.assign(buffer.data(), static_cast<size_t>(n));
      return n;
    }
    // vswprintf does not tell the size it needs; grow until it fits, within reason.
    if (buffer.size() >= (1u << 24)) return -1;
    // Sizes run 256, 1024, 4096 and on to 16777216, the last one tried. The cap also ends the loop
    // for errors that no larger buffer cures.
    buffer.resize(buffer.size() * 4);
  }
}

// FilterList

FilterList::FilterList() = default;

void FilterList::Append(const MCHAR* name) {
  // Null still adds an empty entry, which keeps descriptors and extensions in step.
  entries_.emplace_back(name != nullptr ? name : L"");
  joined_.clear();
}

void FilterList::Append(FilterList& filters) {
  entries_.insert(entries_.end(), filters.entries_.begin(), filters.entries_.end());
  joined_.clear();
}

// Joins the entries, each with its own zero, and closes the list with one more. The pointer holds
// until the next Append or conversion.
FilterList::operator const MCHAR*() {
  joined_.clear();
  for (const std::wstring& entry : entries_) {
    joined_.insert(joined_.end(), entry.begin(), entry.end());
    joined_.push_back(L'\0');
  }
  joined_.push_back(L'\0');
  return joined_.data();
}

int FilterList::GetFilterIndex() { return filterIndex_; }
// Stored as given, without a check against the entries.
void FilterList::SetFilterIndex(int filterIndex) { filterIndex_ = filterIndex; }
int FilterList::GetNewFilterIndex() { return newFilterIndex_; }
void FilterList::SetNewFilterIndex(int filterIndex) { newFilterIndex_ = filterIndex; }

const MCHAR* FilterList::GetFilterDescriptor(unsigned int i) {
  // Filter i, counted from 0, has its descriptor at 2i and its extension at 2i + 1, so filter 1
  // uses entries 2 and 3.
  std::size_t at = static_cast<std::size_t>(i) * 2;
  return at < entries_.size() ? entries_[at].c_str() : nullptr;
}

const MCHAR* FilterList::GetFilterExtension(unsigned int i) {
  std::size_t at = static_cast<std::size_t>(i) * 2 + 1;
  return at < entries_.size() ? entries_[at].c_str() : nullptr;
}
