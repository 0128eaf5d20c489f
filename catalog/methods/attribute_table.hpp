// What the host is told about each of the 45 methods, in registration order:
// label and help where the method has them, and the one class flag that the
// write-back methods and the configuration-flag reset carry.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/lists.hpp"
#include "catalog/methods/write_backs.hpp"

namespace dd::catalog::methods {

struct MethodAttrs {
  std::string_view name;
  std::optional<std::string_view> label;
  std::optional<std::string_view> help;
  // Set alone, after every class flag has been reset; no flag: the class flags
  // stay as the host holds them.
  std::optional<std::int32_t> classFlag;
};

// Shown by label; the class flags are not touched.
constexpr MethodAttrs Labelled(std::string_view name, std::string_view label,
                               std::optional<std::string_view> help = std::nullopt) {
  return {name, label, help, std::nullopt};
}

// Writes one device parameter back through its array member: no texts, class flag 1.
constexpr MethodAttrs WriteBack(std::string_view name) { return {name, std::nullopt, std::nullopt, 1}; }

// Every write-back method, in its table's order.
consteval auto WriteBackAttrs() {
  std::array<MethodAttrs, kWriteBacks.size()> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = WriteBack(kWriteBacks[i].name);
  return out;
}

inline constexpr auto kMethodAttrs = Concat(
    std::to_array<MethodAttrs>({
        Labelled(
            "loop_test", "Loop test|fr|Test boucle|de|Meßkreistest|kt|ru-putesuto",
            "Loop test- Allows the User to manually manipulate the Analog Output to a selected constant output "
            "value.|fr|Test de boucle- Permet à l'utilisateur de donner manuellement à la sortie analogique une "
            "valeur constante.|de|Meßkreistest- ermöglicht es, den Analogausgang auf einen gewünschten festen Wert "
            "einzustellen.|kt|ru-putesuto - anarogusyuturyokuwo yu-za-gasenntakusita ataide koteisyuturyokusimasu"),
        Labelled(
            "leave_fixed_current_mode",
            "Leaving fixed crnt mode|fr|Stie mde courant cst|de|Ende Fest-Stromausgang|kt|kotei dennryuumo-dowo "
            "owarimasu",
            "Leaving Fixed Current Mode- Takes the Analog Output out of a mode where the output was a constant value, "
            "and "
            "returns the output to a mode where the output the tracks the input.|fr|Sortie du mode courant constant- "
            "Fait "
            "sortir la sortie analogique sélectionnée du mode courant constant pour la ramener dans un mode où elle "
            "suit "
            "les variations du signal d'entrée.|de|Fest-Stromausgang beenden- Der analoge Ausgang war auf einen "
            "bestimmten "
            "Ausgangswert fest eingestellt. Es erfolgt die Rückkehr zu der Betriebsart, bei der der Ausgang wieder dem "
            "Eingangswert folgt."),
        Labelled("return_to_normal",
                 "Aborting return to normal|fr|Abandon retour norm|de|Abbruch Rückk. zu normal|kt|no-marumo-doni "
                 "modosimasu"),
        Labelled("meth_access_device", "Write protect code|de|Verriegelungscode"),
        Labelled("meth_protect_device", "Write protect device|de|Geraet verriegeln"),
        Labelled("meth_manu_mode_conduct", "Conductive|de|Konduktiv"),
        Labelled("meth_manu_mode_resist", "Resistance|de|Widerstand"),
        Labelled("meth_manu_mode_concentr", "Concentration|de|Konzentration"),
        Labelled("meth_sensor_reset", "Sensor reset"),
        Labelled("meth_general_reset", "General reset"),
        Labelled("meth_abort_reset", "Access"),
        Labelled("reset_changed_flag", "Reset changed flag"),
        Labelled("master_reset_method", "Master reset"),
    }),
    WriteBackAttrs(),
    std::to_array<MethodAttrs>({
        {"__KOPA__ResetCCFMethod", "|en|Clear Configuration Changed Flag|de|Löschen des Konfigurationsmerkers",
         "|en|Clear the Configuration Changed Flag of the device. It has to be cleared manually.|de|Zurücksetzen des "
         "Konfigurationsmerkers (Configuration Changed Flag). Es muss vom Anwender manuell zurückgesetzt werden.",
         9},
    }));

}  // namespace dd::catalog::methods
