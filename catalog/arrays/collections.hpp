// The collections: member name to variable.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "catalog/arrays/texts.hpp"

namespace dd::catalog::arrays {

// One member of a collection: `name` is its name within the collection and `variable` names the
// variable it maps to. Entries that give only two values, as in DTMData, leave `description` and
// `help` default-constructed. Member names repeat across collections, since meas_var and
// meas_var_sv both have DIGITAL_UNITS and DIGITAL_VALUE, so a member name is a key only within its
// own collection.
struct Member {
  std::string_view name;
  // Not unique within a collection: in meas_var both DIGITAL_UNITS and RANGE_UNITS map to
  // meas_value_units, so a look-up from variable back to member can find two members.
  std::string_view variable;
  // The inline strings in meas_var hold a first text followed by pieces introduced by `|fr|`,
  // `|de|` and `|kt|` tags. Not every string carries every tag: SENSOR_SERIAL_NUMBER's help ends
  // after its `|de|` piece.
  std::string_view description{};
  // Uses the same tagged form as `description`. DIGITAL_VALUE has help from texts.hpp but an
  // explicitly empty description, so either field can be set without the other.
  std::string_view help{};
};

// A named group of members. `members` is a non-owning span, so it must refer to storage that
// outlives the Collection. The member arrays below are namespace-scope inline constexpr objects
// with static storage duration, so kCollections can point into them for the whole run. Because
// std::to_array deduces each array's length, adding or removing a member changes only that array.
struct Collection {
  std::string_view name;
  // Absent rather than empty when a collection has no label: DTMData is built with std::nullopt,
  // while meas_var and meas_var_sv take constants from texts.hpp.
  std::optional<std::string_view> label;
  // Follows the order written in each array, since nothing here sorts it. A search by member name
  // is therefore linear, over at most fifteen entries in this file.
  std::span<const Member> members;
};

namespace members {

// Fifteen members. The first two take their texts from the shared constants in texts.hpp, the same
// ones meas_var_sv uses, so editing those constants changes both collections. The other thirteen
// carry their texts inline. DIGITAL_UNITS and RANGE_UNITS both resolve to meas_value_units.
inline constexpr auto meas_var = std::to_array<Member>({
    {"DIGITAL_UNITS", "meas_value_units", texts::kDigitalUnitsDescription, texts::kDigitalUnitsHelp},
    {"DIGITAL_VALUE", "manu_meas_value_main", {}, texts::kDigitalValueHelp},
    {"ANALOG_VALUE", "meas_analog_value", "AO|fr|AO|de|Analogausgang|kt|.b.AO.e.",
     "Analog Output- Measurable physical output which changes with respect to time, without user "
     "intervention.|fr|Sortie analogique- Grandeur de sortie mesurable qui varie dans le temps sans intervention de "
     "l'utilisateur.|de|Analogausgang- meßbarer physischer Ausgang der seinen Wert zeitweise ohne Zutun des Bedieners "
     "ändert.|kt|anarogusyuturyoku - sokuteitino buturiteki syuturyokuha zikannni ookikukannkeisi yu-za-no "
     "kannsyouniha eikyousaremasenn."},
    {"PERCENT_RANGE", "meas_percent_range", "% rnge|fr|% éch|de|% Meßspanne|kt|% rennzi",
     "Percent of Range- Variable that tracks the Digital Value representation with respect to the range defined by the "
     "Lower Range Value and Upper Range Value, for normal operating modes. The units of this variable are always in "
     "percent.|fr|Pourcentage d'échelle- Variable qui, dans les modes de fonctionnement normaux, suit la "
     "représentation numérique sur l'étendue de mesure définie par les valeurs haute et basse de l'échelle. Cette "
     "variable est toujours exprimée en pourcentage.|de|Prozent Meßspanne- Variable, die den dig. Wert darstellt mit "
     "Bezug zur Meßspanne, die durch Meßanfang und Meßende bestimmt ist. Für normale Betriebsbedinungen. Die Einheit "
     "ist immer Prozent.|kt|%rennzi - no-maru opere-thinngu mo-dodeno .b.Lower/Upper .e.rennzitiniyoru dezitaruti "
     "hyouzidesu. tanniha tuneni pa-senntodesu."},
    {"SENSOR_UNITS", "meas_sensor_units", "Snsr unit|fr|Unité capt|de|Sensoreinheit|kt|sennsa-rimiltuto",
     "Sensor Limit Units and Minimum Span Units- Engineering unit to be displayed with the Upper Sensor Limit, Lower "
     "Sensor Limit, and Minimum Span.|fr|Unité de maxi/mini de gamme et unité d'étendue de mesure réglée minimum- "
     "Unité physique à afficher avec le maxi de gamme, le mini de gamme et l'étendue de mesure réglée "
     "minimum.|de|Einheiten Meßgrenzen des Sensors und min.Meßspanne- Physikal.Einheit angezeigt mit unterer und "
     "oberer Meßbereichsgrenze und min.Meßspanne.|kt|sennsa-rimiltuto tanni oyobi saisyousupann tanni - .b.Upper/Lower "
     ".e.sennsa-rimiltuto oyobi saisyousupannwo hyouzisurutokino tannidesu."},
    {"UPPER_SENSOR_LIMIT", "meas_upper_sensor_limit", "USL|fr|MaxG|de|Ob.Meßb.grenze|kt|.b.USL.e.",
     "Upper Sensor Limit Value- Defines the maximum usable value for the Upper Range Value.|fr|Maxi de gamme de "
     "capteur- Valeur maximum qu'on peut donner à la valeur haute de l'échelle.|de|Wert obere Meßbereichsgrenze- "
     "bestimmt den max.nutzbaren Wert für das Meßende.|kt|.b.USL.e.ti (altupa- sennsa- rimiltutoti) - .b.Upper "
     ".e.rennzitide siyoudekiru saikouno ataiwo simesiteimasu."},
    {"LOWER_SENSOR_LIMIT", "meas_lower_sensor_limit", "LSL|fr|MinG|de|Unt.Meßb.grenze|kt|.b.LSL.e.",
     "Lower Sensor Limit Value- Defines the minimum usable value for the Lower Range Value.|fr|Mini de gamme de "
     "capteur- Valeur maximum qu'on peut donner à la valeur basse de l'échelle.|de|Wert untere Meßbereichsgrenze- "
     "bestimmt den min.nutzbaren Wert für den Meßanfang.|kt|.b.LSL.e.ti (roua- sennsa- rimiltutoti) - .b.Lower "
     ".e.rennzitide siyoudekiru saisyouno ataiwo simesiteimasu."},
    {"MINIMUM_SPAN", "meas_minimum_span", "Min span|fr|EMR mini|de|Min.Meßspanne|kt|saisyou supann",
     "Minimum Span Value- Defines the smallest allowable difference between the Upper Range Value and the Lower Range "
     "Value.|fr|Etendue de mesure réglée minimum- Ecart minimum admissible entre les valeurs haute et basse de "
     "l'échelle.|de|Wert min.Meßspanne- bestimmt die kleinste zulässige Differenz zwischen Meßanfang und "
     "Meßende.|kt|saisyou supann - .b.Lower .e.rennzitikara .b.Upper .e.rennzitimadeno siyoudekiru saisyouhabawo "
     "simesiteimasu."},
    {"SENSOR_SERIAL_NUMBER", "meas_sensor_serial_number",
     "Snsr s/n|fr|N° série capt|de|Sensor Seriennr.|kt|sennsa- .b.S/N.e.",
     "Sensor Serial Number- Uniquely identifies the sensor from which the Digital Value representation or Field Device "
     "variable is primarily derived.|fr|Numéro de série de capteur- Identifie de façon unique le capteur pour lequel "
     "la représentation numérique ou la variable d'instrument sont définies.|de|Sensor Seriennummer- bestimmt "
     "eindeutig den Sensor von dem der digitale Wert oder die Variable des Feldgerätes hauptsächlich erlangt wird."},
    {"ALARM_CODE", "meas_alarm_select", "AO Alrm typ|fr|Type al SA|de|An.ausg.Alarmtyp|kt|.b.AO .e.ara-mutaipu",
     "Analog Output Alarm Type- Defines how the Analog Output will respond when the Field Device detects that the "
     "Analog Output may not be tracking the associated Field Device Variable. NOTE- The Digital Value representation "
     "may not be determinate.|fr|Type d'alarme de sortie analogique- Définit la façon dont se comporte la sortie "
     "analogique quand l'instrument détecte qu'il n'est pas certain que la sortie analogique suive la variable "
     "d'instrument correspondante. NOTA- La représentation numérique peut être indéterminée.|de|Analogausgang "
     "Alarmart- bestimmt das Verhalten des Analogausgangs, wenn das Feldgerät feststellt, daß der Analogausgang "
     "möglicherweise nicht mehr in Uebereinstimmung mit der Variablen des Feldgeräts ist. ANMERKUNG- Der digitale Wert "
     "kann unbestimmt sein.|kt|.b.AO .e.ara-mutaipu (anarogusyuturyoku ara-mutaipu) - anarogusyuturyokuga "
     "fwi-rudodebaisu bariaburuni tuizyuudekinaitokini anarogusyuturyokuwo dousuruka teigisimasu. .b.Note - "
     ".e.dezitaruti hyouziniha eikyousimasenn."},
    {"TRANSFER_FUNCTION", "meas_transfer_function", "Xfer fnctn|fr|Fonct tr|de|Uebertr.funkt.|kt|dennsou taipu",
     "Transfer Function- Defines the transformation function that will be applied from the Field Device Variable to "
     "the Analog Output, and Percent Range. The Transfer Function does not affect the Digital Value "
     "representation.|fr|Fonction de transfert- Relation entre la variable d'instrument et la sortie analogique ou le "
     "pourcentage de l'échelle. La fonction de transfert est sans effet sur la représentation "
     "numérique.|de|Uebertragungsfunktion- bestimmt die Umrechnungsfunktion im Feldgerät zum analogen Ausgang und "
     "Prozentwert der Meßspanne. Die Uebertragungsfunktion beeinflußt den digitalen Wert nicht.|kt|dennsou taipu - "
     "fwi-rudodebaisuno anarogusyuturyokuto pa-senntorennzino dennsou taipuwo teigisimasu. koreha dezitaruti "
     "hyouziniha eikyousimasenn."},
    {"RANGE_UNITS", "meas_value_units", "Rnge unit|fr|Unité échelle|de|Einheit|kt|rennzi tanni",
     "Range Unit- Engineering unit to be displayed with the Upper Range Value and Lower Range Value.|fr|Unité "
     "d'échelle- Unité physique à afficher avec les valeurs haute et basse de l'échelle.|de|Einheit- angezeigte "
     "physikal.Einheit mit den Werten für Meßanfang und Meßende.|kt|rennzi tanni - tanniha .b.Upper .e.rennzitito "
     ".b.Lower .e.rennzitino hyouzini siyousaremasu."},
    {"UPPER_RANGE_VALUE", "meas_upper_range_value", "URV|fr|VHE|de|Meßende|kt|.b.URV.e.",
     "Upper Range Value- Defines the operational endpoint from which the Analog Value, and the 100% point of the "
     "Percent Range are derived. In addition, the Upper Range Value defines an operational endpoint which the alarms "
     "associated with the Analog Value, and the alarms associated with the Digital Value representation are "
     "derived.|fr|Valeur haute échelle- Valeur extrême par rapport à laquelle la valeur analogique, le point 100% de "
     "l'échelle et les alarmes correspondantes sont définis.|de|Meßende- bestimmt den Endpunkt für das analoge "
     "Ausgangssignal und den 100% Punkt des entsprechenden Prozentbereiches. Zusätzlich bestimmt das Meßende einen "
     "Arbeits-Endpunkt von dem die Alarme für den Analogausgang, als auch für den entsprechenden digitalen Wert "
     "erlangt werden.|kt|.b.URV (.e.altupa- rennzi baryu-) - anarogusyuturyokunitaisuru opere-syonnzyouno "
     "enndopoinntonokotode pa-sennto rennzino 100%ni soutousimasu."},
    {"LOWER_RANGE_VALUE", "meas_lower_range_value", "LRV|fr|VBE|de|Meßanfang|kt|.b.LRV.e.",
     "Lower Range Value- Defines the operational endpoint from which the Analog Value, and the 0% point of the Percent "
     "Range are derived. In addition, the Lower Range Value defines an operational endpoint which the alarms "
     "associated with the Analog Value, and the alarms associated with the Digital Value representation are "
     "derived.|fr|Valeur basse échelle- Valeur extrême par rapport à laquelle la valeur analogique, le point 0% de "
     "l'échelle et les alarmes correspondantes sont définis.|de|Meßanfang- bestimmt den Anfangspunkt für das analoge "
     "Ausgangssignal und den 0% Punkt des entsprechenden Prozentbereiches. Zusätzlich bestimmt der Meßanfang einen "
     "Arbeits-Endpunkt von dem die Alarme für den Analogausgang, als auch für den entsprechenden digitalen Wert "
     "erlangt werden.|kt|.b.LRV (.e.roua- rennzi baryu-) - anarogusyuturyokunitaisuru opere-syonnzyouno "
     "enndopoinntonokotode pa-sennto rennzino 0%ni soutousimasu."},
    {"DAMPING_VALUE", "meas_damping_value", "Damp|fr|Amort|de|Dämpfung|kt|dannpinngu",
     "Damping Value- Damping time constant applied to both the Digital Value representation and Analog Value of the "
     "respective Analog Output. The units of this variable are always in seconds.|fr|Amortissement- Constante de temps "
     "d'amortissement appliquée à la représentation numérique et à la valeur analogique de la sortie analogique "
     "correspondante. Cette variable est toujours exprimée en secondes.|de|Dämpfungswert- Dämpfungszeit, die auf den "
     "digitalen Ausgangswert als auch auf den entsprechenden analogen Ausgang wirkt. Die Angabe erfolgt immer in "
     "Sekunden.|kt|dannpinngu - dannpinngu taimuha dezitaruhyouzito anarogusyuturyokunikannkeisuru anarogubaryu-no "
     "ryouhouni sayousimasu. tannihatuneni byoude arawasimasu."},
});

// Has the same two member names and the same shared texts as the first two members of meas_var,
// but each maps to a variable with an `_sv` suffix. A member name therefore does not identify a
// variable unless its collection is known too.
inline constexpr auto meas_var_sv = std::to_array<Member>({
    {"DIGITAL_UNITS", "meas_value_units_sv", texts::kDigitalUnitsDescription, texts::kDigitalUnitsHelp},
    {"DIGITAL_VALUE", "manu_meas_value_sv", {}, texts::kDigitalValueHelp},
});

// Two members given only a name and a variable. Their description and help stay
// default-constructed, and kCollections registers this collection with no label.
inline constexpr auto DTMData = std::to_array<Member>({
    {"TAG", "tag"},
    {"ADDRESSNr", "polling_address"},
});

}  // namespace members

// In registration order.
inline constexpr auto kCollections = std::to_array<Collection>({
    {"meas_var", texts::kPv, members::meas_var},
    {"meas_var_sv", texts::kSv, members::meas_var_sv},
    {"DTMData", std::nullopt, members::DTMData},
});

}  // namespace dd::catalog::arrays
