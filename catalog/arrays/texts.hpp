// Texts that the item array dynamic_variables and the collections of the two
// dynamic variables share.
#pragma once

#include <string_view>

namespace dd::catalog::arrays::texts {

// The primary and the secondary variable: collection labels and element descriptions.
inline constexpr std::string_view kPv = "PV|fr|VP|de|PV|kt|.b.PV.e.";
// kSv describes element 2 of dynamic_variables, as kPv does element 1. Each text is a default
// segment followed by segments marked |fr|, |de| and |kt|.
inline constexpr std::string_view kSv = "SV|fr|SV|de|SV|kt|.b.SV.e.";

// The members DIGITAL_UNITS and DIGITAL_VALUE, in both collections.
inline constexpr std::string_view kDigitalUnitsDescription = "Unit|fr|Unité phys|de|Phys.Einheit|kt|tanni";
// Shared by both dynamic-variable collections, so a change here alters the member help in both at
// once.
inline constexpr std::string_view kDigitalUnitsHelp =
    "Field Device Variable Unit- Engineering unit to be displayed with the Digital Value representation, Minimum Span, "
    "Upper Range Value, Lower Range Value, Lower Sensor Limit, and Upper Sensor Limit.|fr|Unité de variable "
    "d'instrument- Unité physique à afficher avec la représentation numérique, l'étendue de mesure réglée minimum, la "
    "valeur haute d'échelle, la valeur basse d'échelle, le maxi de gamme et le mini de gamme.|de|Einheit Variable "
    "Feldgerät- Physikal.Einheit angezeigt mit dem digitalen Wert für min.Meßspanne, Meßende, Meßanfang, untere "
    "Meßbereichsgrenze und obere Meßbereichsgrenze.|kt|fwi-rudodebaisu bariaburu tanni - tanniha dezitaruti, "
    "saisyousupann, .b.Upper .e.rennziti, .b.Lower .e.rennziti, .b.Lower .e.sennsa-rimiltuto, .b.Upper "
    ".e.sennsa-rimiltutono hyouzini siyousaremasu.";
// Help for DIGITAL_VALUE in both collections. It is a separate constant from
// kDynamicVariablesHelp, so editing one does not change the other.
inline constexpr std::string_view kDigitalValueHelp =
    "Field Device Variable Value- Digital value that changes magnitude with respect to time with no user "
    "intervention.|fr|Valeur de variable d'instrument- Valeur numérique qui varie dans le temps sans l'intervention de "
    "l'utilisateur.|de|Wert Variable Feldgerät- digitaler Wert, der sich ohne Zutun des Anwenders zeitweise "
    "verändert.|kt|fwi-rudodebaisu bariaburu - dezitarutiha zikannni ookikukannkeisi yu-za-no kannsyouniha "
    "eikyousaremasenn.";

}  // namespace dd::catalog::arrays::texts
