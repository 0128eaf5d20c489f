// The response codes the device may answer with: code, category and description.
// A code can have other categories and texts in other commands.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/commands.hpp"

namespace dd::catalog::commands {

// One entry of a command's response code list; SetResponseCodes copies its code, its type as a
// 32-bit integer and its description into a host object, with an empty help text.
struct ResponseCode {
  std::int16_t code;
  ResponseCodeType type;
  std::string_view description;
};

namespace response_code {

// Command 144 answers code 7 as a success, the writing commands as an error.
inline constexpr std::string_view kWriteProtectedText =
    "In write protect mode|fr|En mode protection d'écriture|de|Schreibschutz aktiv|kt|kakikomikinnsi mo-do";

// Each description puts the English text first, then tagged translations, with each tag and each
// text set off by a bar; some entries carry English only.
inline constexpr ResponseCode kNoSpecificError{
    0, ResponseCodeType::Success,
    "No specific error|fr|Pas d'erreur spécifique|de|Kein spez.Fehler|kt|tokuteino era-ha arimasenn"};
// Code 2 has two entries, a success and a data entry error, and since a command's codes must
// strictly ascend, one command can list only one of them.
inline constexpr ResponseCode kOptionNotAvailable{2, ResponseCodeType::Success,
                                                  "Option not available|de|Option nicht verfuegbar"};
inline constexpr ResponseCode kInvalidSelection{
    2, ResponseCodeType::DataEntryError,
    "Invalid selection|fr|Mauvaise sélection|de|Ungültige Wahl|kt|mukouna senntakudesu"};
// Codes 3 and 4 are the high and low rejections of an entered value and are both data entry
// errors.
inline constexpr ResponseCode kValueTooHigh{
    3, ResponseCodeType::DataEntryError,
    "Value was too high|fr|Val trop haute|de|Wert war zu hoch|kt|suutiga takasugimasu"};
inline constexpr ResponseCode kValueTooLow{
    4, ResponseCodeType::DataEntryError,
    "Value was too low|fr|Val trop basse|de|Wert w.z.niedrig|kt|suutiga hikusugimasu"};
// Code 5 is a miscellaneous error, not a data entry error, like the code 6 device error below.
inline constexpr ResponseCode kTooFewDataBytes{5, ResponseCodeType::MiscError,
                                               "Too few data bytes received|fr|Trop peu d'octets reçus|de|Zu wenig "
                                               "Datenbytes empfang|kt|tadasiku tuusinnsaremasenndesita"};
// Code 6 has two entries: a data entry error with an English-only upper-case text, and a
// miscellaneous device error.
inline constexpr ResponseCode kInvalidValueSelection{6, ResponseCodeType::DataEntryError, "INVALID VALUE SELECTION"};
inline constexpr ResponseCode kDeviceSpecificError{
    6, ResponseCodeType::MiscError,
    "Field device specific error|fr|Erreur spécifique instrument|de|Feldgeräte-spez.Fehler|kt|fwi-rudodebaisu era-"};
// Both code 7 entries share kWriteProtectedText and differ only in type, so the text cannot drift
// between the readable form and the writing form.
inline constexpr ResponseCode kWriteProtectedReadable{7, ResponseCodeType::Success, kWriteProtectedText};
inline constexpr ResponseCode kWriteProtected{7, ResponseCodeType::ModeError, kWriteProtectedText};
// Code 8 has three entries: a data entry warning and two miscellaneous warnings that share a type
// but not a text, so a command chooses between them by description.
inline constexpr ResponseCode kSetToNearestValue{
    8, ResponseCodeType::DataEntryWarning,
    "Set to nearest possible value|fr|Prend la plus proche val possible|de|Auf nächstmögl.Wert gesetzt|kt|tikai ataini "
    "seltutosimasu"};
inline constexpr ResponseCode kUpdateInProgress{
    8, ResponseCodeType::MiscWarning,
    "Update In progress|fr|Mise à jour en cours|de|Aktualis.in Arbeit|kt|altupude-to ziltukoutyuudesu"};
inline constexpr ResponseCode kUpdateFailed{
    8, ResponseCodeType::MiscWarning,
    "Update fail|fr|La mise à jour a échoué|de|Fehlerbehebung|kt|altupude-toni siltupaisimasita"};
// Codes 9 to 12 each test one end of the range, low or high, and code 13 tests both ends together.
inline constexpr ResponseCode kLowerRangeTooHigh{9, ResponseCodeType::DataEntryError,
                                                 "Lower range value too high|fr|Val basse éch trop haute|de|Meßanfang "
                                                 "zu hoch|kt|.b.Lower .e.rennzino ataiga takasugimasu"};
inline constexpr ResponseCode kLowerRangeTooLow{10, ResponseCodeType::DataEntryError,
                                                "Lower range value too low|fr|Val basse éch trop basse|de|Meßanfang zu "
                                                "niedrig|kt|.b.Lower .e.rennzino ataiga hikusugimasu"};
inline constexpr ResponseCode kUpperRangeTooHigh{11, ResponseCodeType::DataEntryError,
                                                 "Upper range value too high|fr|Valeur haute éch trop haute|de|Meßende "
                                                 "zu hoch|kt|.b.Upper .e.rennzino ataiga takasugimasu"};
// Code 11 is also a mode error and clashes with kUpperRangeTooHigh, so one command holds at most
// one of the two.
inline constexpr ResponseCode kInMultidropMode{
    11, ResponseCodeType::ModeError,
    "In multidrop mode|fr|En mode multipoint|de|Multikommunikat.|kt|marutidoroltupu mo-doni naltuteimasu"};
inline constexpr ResponseCode kUpperRangeTooLow{12, ResponseCodeType::DataEntryError,
                                                "Upper range value too low|fr|Valeur haute éch trop basse|de|Meßende "
                                                "zu niedrig|kt|.b.Upper .e.rennzino ataiga hikusugimasu"};
inline constexpr ResponseCode kRangeOutOfLimits{
    13, ResponseCodeType::DataEntryError,
    "Lower range value and upper range value out of limits|fr|Valeurs haute et basse éch hors limites|de|Meßanfang und "
    "-ende außerhalb Meßgrenzen|kt|.b.Lower .e.rennzino ataito .b.Upper .e.rennzino ataiga rimiltutowo koeteimasu"};
// Code 14 is a warning, unlike the range errors before it, so it is not treated as a failure.
inline constexpr ResponseCode kSpanTooSmall{
    14, ResponseCodeType::DataEntryWarning,
    "Span too small|fr|Etendue de mesure réglée trop petite|de|Meßsp.zu klein|kt|supannwo hirogetekudasai"};
// Code 16 is the highest code defined here, and neither code 1 nor code 15 appears.
inline constexpr ResponseCode kAccessRestricted{
    16, ResponseCodeType::ModeError,
    "Access restricted|fr|Accès limité|de|Zugriff eingeschr|kt|siyouseigennsareteimasu"};

}  // namespace response_code

}  // namespace dd::catalog::commands
