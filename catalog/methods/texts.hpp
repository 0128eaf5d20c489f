// The texts the method bodies show, each written once. The loop-test prompts go
// through GetDictionaryString into a 60-character buffer; the other texts are
// passed as they stand, and the host picks their language.
#pragma once

#include <string_view>

namespace dd::catalog::methods::texts {

// Loop test and fixed current.
inline constexpr std::string_view kWarn =
    "WARN-Loop should be removed from automatic control|fr|ATTENTION- Sortir la boucle du mode automatique|de|WARNUNG-"
    "Automat. Steuerg. sollte abgeschaltet werd|kt|.b.WARN .e.ru-puno o-tokonntoro-ruwo kaizyositekudasai";
inline constexpr std::string_view kChoose =
    "Choose analog output level|fr|Choisir le niveau de sortie analogique|de|Wert Analogausgang wählen|kt|"
    "anarogusyuturyoku reberuwo senntakusitekudasai";
inline constexpr std::string_view kOptions =
    "4mA;20mA;Other;End|fr|4mA;20mA;Autre;Fin|de|4mA;20mA;Anderer Wert;Ende|kt|4.b.mA;20mA;.e.sonota;syuuryou";
inline constexpr std::string_view kOutput = "Output|fr|Sortie|de|Ausgang|kt|syuturyoku";
inline constexpr std::string_view kError =
    "Aborting method due to last error|fr|Abandon dû à la dernière erreur|de|Abbruch Vorgang wg. letzt. Fehler|kt|"
    "era-niyori tyuusisimasita";
inline constexpr std::string_view kFixed =
    "Fld dev output is fixed at %0 mA|fr|La sortie de l'instrument est fixée à %0 mA|de|Ausgang Feldgerät fest auf %0 "
    "mA|kt|fwi-rudodebaisuno syuturyokuwo %0 .b.mA.e.ni koteisiteimasu";
inline constexpr std::string_view kReturning =
    "Returning fld dev to original output|fr|Rétablissement signal de sortie originel|de|Feldgerät zurück zu Original "
    "Ausgang|kt|fwi-rudodebaisuwo motono syuturyokuni modosimasu";
inline constexpr std::string_view kNote =
    "NOTE-Loop may be returned to automatic control|fr|NOTA- La boucle peut être remise en mode "
    "automatique|de|HINWEIS- "
    "Autom. Steuerg ev. wieder einschalten|kt|.b.NOTE - .e.ru-puwo o-tokonntoro-runi modositekudasai";

// Asked when the device keeps rejecting the return to normal while the method
// runs as an abort method, where the user cannot abort it.
inline constexpr std::string_view kStillRejected =
    "Device still rejects leaving fixed current mode|de|Gerät lehnt Ende Fest-Stromausgang weiter ab";
inline constexpr std::string_view kGiveUpOrTryAgain = "Give up;Try again|de|Aufgeben;Erneut versuchen";

// Access code, waiting, resets.
inline constexpr std::string_view kEnterAccessCode = "Please enter device access code!|de|Bitte Zugangscode eingeben!";
inline constexpr std::string_view kWrongAccessCode = "Wrong access code!|de|Falscher Zugangscode!";
inline constexpr std::string_view kPleaseWait = "Please wait|de|Bitte warten";
inline constexpr std::string_view kPerformMasterReset = "Perform master reset ?";
inline constexpr std::string_view kResetChangedFlag = "Reset changed flag ?";
inline constexpr std::string_view kOk = "OK";

}  // namespace dd::catalog::methods::texts
