/*
 * Picks one language's text out of a string divided by markers of the form "|xx|". PickLanguage
 * walks the string with MarkerAt and returns the segment after the marker whose two letters equal
 * the code, up to the next marker or the end. Without such a marker it returns the text before the
 * first marker, and for code "kt" WithoutLatinMarks drops each ".b." and ".e." from the chosen
 * segment.
 */
#include "refhost/multilingual.hpp"

#include <cctype>

namespace refhost {
namespace {

// A marker is "|" two lower-case letters "|".
bool MarkerAt(std::string_view text, std::size_t i) {
  return i + 3 < text.size() && text[i] == '|' && std::islower(static_cast<unsigned char>(text[i + 1])) &&
         std::islower(static_cast<unsigned char>(text[i + 2])) && text[i + 3] == '|';
}

std::string WithoutLatinMarks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == ".b." || text.substr(i, 3) == ".e.") {
      i += 2;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::string PickLanguage(std::string_view text, std::string_view code) {
  std::size_t defaultEnd = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!MarkerAt(text, i)) continue;
    if (defaultEnd == text.size()) defaultEnd = i;
    // A code of any length but two never matches, since the compared piece is always two
    // characters long.
    if (!code.empty() && text.substr(i + 1, 2) == code) {
      std::size_t end = i + 4;
      while (end < text.size() && !MarkerAt(text, end)) ++end;
      const auto segment = text.substr(i + 4, end - (i + 4));
      return code == "kt" ? WithoutLatinMarks(segment) : std::string(segment);
    }
  }
  // With no marker at all, defaultEnd stays at the size and the whole text comes back.
  return std::string(text.substr(0, defaultEnd));
}

}  // namespace refhost
