// The status bytes: the protocol's communication and device status and the four
// device-specific bytes with this device's errors and warnings.
#pragma once

#include "catalog/variables/row.hpp"

namespace dd::catalog::variables::standard {

// Output classes: kind (0 dynamic variable, 2 analog output, 3 all), manual, bad.
inline constexpr OutputClass kDynamicBad[] = {{0, false, true}};
// Analog output (kind 2) marked bad. Device-status bit 4 and the current-output faults in the
// specific bytes use it.
inline constexpr OutputClass kAnalogBad[] = {{2, false, true}};
// Analog output in manual but not bad, used by device-status bit 8 (fixed mode).
inline constexpr OutputClass kAnalogManual[] = {{2, true, false}};
// All outputs (kind 3) marked bad. Faults that invalidate every output use it, such as the EEPROM
// and calibration errors.
inline constexpr OutputClass kAllBad[] = {{3, false, true}};
// All outputs, neither manual nor bad. A bit with this class reports its condition without
// degrading any output, as the contactor set-value and current-simulation bits do.
inline constexpr OutputClass kAllGood[] = {{3, false, false}};

// Status classes: 0 hardware, 1 software, 2 process, 4 data, 5 miscellaneous,
// 7 state, 9 correctable, 10 uncorrectable, 13 more status, 15 ignore in
// temporary master.
// clang-format off
inline constexpr BitEntry kCommStatusBits[] = {
    {2, "Buffer overflow|fr|Débordement tampon|de|Pufferüberlauf|kt|baltufwa- o-ba-huro-", Status({0, 9})},
    {8, "Longitudinal parity error|fr|Erreur parité longitudinale|de|Längsparitätsfehler", Status({0, 9})},
    {16, "Framing error|fr|Erreur trame|de|Formfehler|kt|hure-mu era-", Status({0, 9})},
    {32, "Overrun error|fr|Erreur cadence|de|Ueberlauffehler|kt|o-ba-rann era-", Status({0, 9})},
    {64, "Vertical parity error|fr|Erreur parité verticale|de|Vertikalparitätsfehl", Status({0, 9})},
};
// Field device status. Each bit field holds the mask value (1 to 128), not a bit index, so the
// row's maxBit is 128. Bits 1 and 2 have no status class (0) and mark dynamic variables bad. Bits
// 16 and 128 take class 13 (more status), and bit 64 takes Status({5, 15}) = 32 + 32768 = 32800.
inline constexpr BitEntry kDeviceStatusBits[] = {
    {1, "Process applied to the primary variable is outside the operating limits of the field device|fr|Variable primaire hors limites|de|Prozeß der Hauptvariablen ist außerhalb des Arbeitsbereiches des Feldgeräts|kt|purosesuno itizinyuuryokuga fwi-rudodebaisuno opere-thinngurimiltutowo koeteimasu", 0, kDynamicBad},
    {2, "Process applied to the non-primary variable is outside the operating limits of the field device", 0, kDynamicBad},
    {4, "Analog output 1 and its digital representation are outside the operating range limits, and not responding to input", 0, kAnalogBad},
    {8, "Analog output 1 and its digital representation are in fixed mode, and not responsive to input changes", 0, kAnalogManual},
    {16, "Field device has more status available", Status({13})},
    {32, "A reset or self test of the field device has occurred, or power has been removed and reapplied", Status({5})},
    {64, "A modification has been made to the configuration of the field device", Status({5, 15})},
    {128, "Field device has malfunctioned due to a hardware error or failure", Status({13})},
};
// Specific byte 0. Every entry has class 7. The EEPROM and software-mismatch faults (masks 1 and
// 4) take uncorrectable class 10; the others take correctable class 9. For example, Status({2, 7,
// 9}) = 4 + 128 + 512 = 644. Cell and temperature-sensor faults mark dynamic variables bad, and
// the rest mark all outputs bad.
inline constexpr BitEntry kSpecificStatus0[] = {
    {1, "EEPROM memory error|de|EEPROM-Speicherfehler", Status({0, 7, 10}), kAllBad},
    {2, "Instrument not calibrated, calibration data invalid, no user data or user data invalid(EEPROM error)|de|Gerät nicht abgeglichen, Abgleichdaten nicht gültig, keine Anwenderdaten vorhanden oder Anwenderdaten nicht gültig(EEPROM-Fehler)", Status({4, 7, 9}), kAllBad},
    {4, "Transmitter malfunction. Software does not match hardware|de|Transmitter gestört. Gerätesoftware passt nicht zur Hardware", Status({1, 7, 10}), kAllBad},
    {8, "Measuring cell or measuring cell connection faulty|de|Meßzelle oder Meßzellenanschluss fehlerhaft", Status({2, 7, 9}), kDynamicBad},
    {16, "No temperature sensor connected or temperature sensor short-circuited|de|Kein Temperaturfühler angeschlossen oder Temperaturfühler kurzgeschlossen", Status({2, 7, 9}), kDynamicBad},
    {32, "Limit for Airset offset exceeded|de|Grenzwert für Airset-Offset überschritten", Status({2, 7, 9}), kAllBad},
    {64, "Calibration range of measuring cell exceeded|de|Kalibrierbereich Meßzelle überschritten", Status({4, 7, 9}), kAllBad},
    {128, "Below calibration range of measuring cell|de|Kalibrierbereich Meßzelle unterschritten", Status({4, 7, 9}), kAllBad},
};
// Specific byte 1. Calibration faults are data class 4 and mark all outputs bad. Swapped
// current-output limits mark the analog output bad. The measuring-range bits 32 to 128 are process
// class 2 and mark dynamic variables bad.
inline constexpr BitEntry kSpecificStatus1[] = {
    {1, "Calibration aborted|de|Kalibrierung abgebrochen", Status({4, 7, 9}), kAllBad},
    {2, "Current output 1 parameter limits interchanged|de|Parametergrenzen Stromausgang 1 vertauscht", Status({4, 7, 9}), kAnalogBad},
    {4, "Current output 2 parameter limits interchanged|de|Parametergrenzen Stromausgang 2 vertauscht", Status({4, 7, 9}), kAnalogBad},
    {8, "Calibration range of installation factor exceeded|de|Kalibrierbereich Einbaufaktor überschritten", Status({4, 7, 9}), kAllBad},
    {16, "Below calibration range of installation factor|de|Kalibrierbereich Einbaufaktor unterschritten", Status({4, 7, 9}), kAllBad},
    {32, "Below measuring range of main parameter|de|Meßbereich des Hauptparameters unterschritten", Status({2, 7, 9}), kDynamicBad},
    {64, "Measuring range of main parameter exceeded|de|Meßbereich des Hauptparameters überschritten", Status({2, 7, 9}), kDynamicBad},
    {128, "Below temperature measuring range|de|Meßbereich Temperatur unterschritten", Status({2, 7, 9}), kDynamicBad},
};
// Specific byte 2. Temperature over-range and all four current-output range bits mark dynamic
// variables bad. Contactors 1 to 3, at masks 32, 64 and 128, use kAllGood, and contactor 4
// continues at mask 1 of byte 3.
inline constexpr BitEntry kSpecificStatus2[] = {
    {1, "Temperature measuring range exceeded|de|Meßbereich Temperatur überschritten", Status({2, 7, 9}), kDynamicBad},
    {2, "Below current output range 1|de|Stromausgangsbereich 1 unterschritten", Status({2, 7, 9}), kDynamicBad},
    {4, "Current output range 1 exceeded|de|Stromausgangsbereich 1 überschritten", Status({2, 7, 9}), kDynamicBad},
    {8, "Below current output range 2|de|Stromausgangsbereich 2 unterschritten", Status({2, 7, 9}), kDynamicBad},
    {16, "Current output range 2 exceeded|de|Stromausgangsbereich 2 überschritten", Status({2, 7, 9}), kDynamicBad},
    {32, "Set value exceeded: contr./limit contactor 1|de|Sollwertüberschreitung: Regler/Grenzwertgeber 1", Status({2, 7, 9}), kAllGood},
    {64, "Set value exceeded: contr./limit contactor 2|de|Sollwertüberschreitung: Regler/Grenzwertgeber 2", Status({2, 7, 9}), kAllGood},
    {128, "Set value exceeded: contr./limit contactor 3|de|Sollwertüberschreitung: Regler/Grenzwertgeber 3", Status({2, 7, 9}), kAllGood},
};
// Specific byte 3. The alpha-value and concentration-table bits are data faults that mark all
// outputs bad, as does the process-class polarisation bit. Too-small current ranges mark the
// analog output bad, and current simulation (128) leaves all outputs good.
inline constexpr BitEntry kSpecificStatus3[] = {
    {1, "Set value exceeded: contr./limit contactor 4|de|Sollwertüberschreitung: Regler/Grenzwertgeber 4", Status({2, 7, 9}), kAllGood},
    {2, "Inaccurate measurement/polarisation|de|Fehlmessung/Polarisation", Status({2, 7, 9}), kAllBad},
    {4, "Temperature outside alpha value table range|de|Temperatur außerhalb Alpha-Wert-Tabellenbereich", Status({4, 7, 9}), kAllBad},
    {8, "Temperature outside concentration table|de|Temperatur außerhalb Konzentrationstabelle", Status({4, 7, 9}), kAllBad},
    {16, "Conductivity outside concentration table|de|Leitfähigkeit außerhalb Konzentrationstabelle", Status({4, 7, 9}), kAllBad},
    {32, "Current output 1 param. range too small|de|Parameterbereich Stromausgang 1 zu klein", Status({4, 7, 9}), kAnalogBad},
    {64, "Current output 2 param. range too small|de|Parameterbereich Stromausgang 2 zu klein", Status({4, 7, 9}), kAnalogBad},
    {128, "Current simulation active|de|Stromsimulation aktiv", Status({2, 7, 9}), kAllGood},
};


// Status rows, each typed through Bits, which fixes the BitEnumerated kind and size 1. comm_status
// has no label, so none is written, and it keeps the host's handling; its maxBit 64 is the largest
// mask in kCommStatusBits. The other five are read-only with maxBit 128. Classes({7, 9, 10}) = 128
// + 512 + 1024 = 1664, and since Classes builds a bit set, {8, 10, 9} equals {8, 9, 10}.
inline constexpr VariableRow kStatusBytes[] = {
    {.name = "comm_status", .help = "Communications Error Summary", .classes = Classes({7, 9, 10}),
     .type = Bits(kCommStatusBits, 64)},
    {.name = "device_status", .label = "Device status|de|Gerätestatus", .help = "Field Device Status",
     .handling = Handling::kRead, .classes = Classes({7, 9, 10}), .type = Bits(kDeviceStatusBits, 128)},
    {.name = "xmtr_specific_status_0", .label = "Status group 1|fr|Groupe états 1|de|Zustandsgruppe 1|kt|sute-tasu guru-pu1",
     .help = "Field Device Specific Status Byte 1", .handling = Handling::kRead, .classes = Classes({8, 10, 9}),
     .type = Bits(kSpecificStatus0, 128)},
    {.name = "xmtr_specific_status_1", .label = "Status group 2|fr|Groupe états 2|de|Zustandsgruppe 2|kt|sute-tasu guru-pu2",
     .help = "Field Device Specific Status Byte 2", .handling = Handling::kRead, .classes = Classes({8, 10, 9}),
     .type = Bits(kSpecificStatus1, 128)},
    {.name = "xmtr_specific_status_2", .label = "Status group 3|fr|Groupe états 3|de|Zustandsgruppe 3|kt|sute-tasu guru-pu3",
     .help = "Field Device Specific Status Byte 3", .handling = Handling::kRead, .classes = Classes({8, 10, 9}),
     .type = Bits(kSpecificStatus2, 128)},
    {.name = "xmtr_specific_status_3", .label = "Status group 4|fr|Groupe états 4|de|Zustandsgruppe 4|kt|sute-tasu guru-pu4",
     .help = "Field Device Specific Status Byte 4", .handling = Handling::kRead, .classes = Classes({8, 10, 9}),
     .type = Bits(kSpecificStatus3, 128)},
};
// clang-format on

}  // namespace dd::catalog::variables::standard
