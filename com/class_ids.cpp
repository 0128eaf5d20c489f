#include "com/class_ids.hpp"

#include <string>

namespace dd::com {
namespace {

// The second macro level lets an argument that is itself a macro expand before L is pasted onto
// its literal.
#define DD_WIDE(text) L##text
#define DD_WIDEN(text) DD_WIDE(text)
// Every class of the host class list, in list order; standIn is an empty literal for a class whose
// identifier the description names.
constexpr OpenClass kEveryClass[] = {
#define DD_HOST_CLASS(Name, Interface, ClassId, StandInId) {HostClass::Name, DD_WIDEN(#Name), DD_WIDEN(StandInId)},
#include "host/host_classes.def"
};
#undef DD_WIDEN
#undef DD_WIDE
constexpr auto kOpenClasses = [] {
  std::array<OpenClass, kOpenHostClasses> open{};
  std::size_t n = 0;
  for (const auto& row : kEveryClass) {
    // A class needs exactly one identifier: the host library's or the stand-in's.
    if (InfoOf(row.cls).classId.empty() == (row.standIn[0] == L'\0')) throw "one identifier per class";
    // at() throws past the array's end, which also fails the build.
    if (row.standIn[0] != L'\0') open.at(n++) = row;
  }
  if (n != open.size()) throw "kOpenHostClasses counts the classes with a stand-in";
  return open;
}();

}  // namespace

const std::array<OpenClass, kOpenHostClasses>& OpenClasses() { return kOpenClasses; }

// The platform's parser would also take a program identifier, and an empty text
// as the null identifier.
std::optional<CLSID> ParseClassId(std::wstring_view text) {
  // Each # position takes one hexadecimal digit in either case; every other position must match
  // exactly, so the length is 38.
  constexpr std::wstring_view kShape = L"{########-####-####-####-############}";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool hex = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
    if (kShape[i] == L'#' ? !hex : c != kShape[i]) return std::nullopt;
  }
  // IIDFromString needs a terminated string, and a string_view need not be one.
  const std::wstring copy(text);
  CLSID id{};
  if (FAILED(IIDFromString(copy.c_str(), &id)) || id == GUID_NULL) return std::nullopt;
  return id;
}

CLSID Parsed(const wchar_t* text) {
  const auto id = ParseClassId(text);
  if (!id) throw Error(hresult::kInvalidArg, "CreateObject", "a malformed built-in class identifier");
  return *id;
}

CLSID StandInClassId(HostClass cls) {
  for (const auto& open : kOpenClasses) {
    if (open.cls == cls) return Parsed(open.standIn);
  }
  const auto named = InfoOf(cls).classId;
  // Each char is widened on its own; the parser refuses anything but digits, braces and hyphens
  // anyway.
  const std::wstring text(named.begin(), named.end());
  if (const auto id = ParseClassId(text)) return *id;
  throw Error(hresult::kInvalidArg, "CreateObject",
              "no class identifier for " + std::string(InfoOf(cls).interfaceName));
}

}  // namespace dd::com
