// Picking one language out of a multilingual text, as a host shows it.
#pragma once

#include <string>
#include <string_view>

namespace refhost {

// The segment marked "|code|", or the default text before the first marker when
// there is no such segment (or code is empty). In "kt" texts the Latin-script
// marks ".b." and ".e." are removed.
std::string PickLanguage(std::string_view text, std::string_view code);

}  // namespace refhost
