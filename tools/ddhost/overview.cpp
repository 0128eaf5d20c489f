/*
 * Implements ddhost with no command: it prints the device's identity, the registered items counted
 * per kind code and a fixed summary of the commands. The device-option list at the end comes from
 * kDeviceOptions.
 */
#include <iomanip>
#include <iostream>
#include <map>

#include "host/item_kind.hpp"
#include "shell/device_identity.hpp"
#include "tools/ddhost/commands.hpp"

namespace ddhost {

int Overview(Session& session) {
  namespace id = dd::identity;
  // std::map's operator[] inserts a zero for a missing code, so a kind with no registered items
  // still prints 0 in the table below.
  std::map<std::int32_t, int> counts;
  // The heading's total is items.size(), which counts every registered item whatever its code.
  const auto items = session.host.RegisteredItems();
  for (const auto& item : items) ++counts[item->RefNode()->Kind()];

  auto& out = std::cout;
  out << id::kDeviceName << "\n"
      << "  manufacturer: " << id::kManufacturerName << "\n"
      << "  description:  " << id::kDeviceDescription << "\n"
      << "  component:    " << id::kServerName << ", version" << id::kLocalVersion << "\n\n"
      << "Registered items: " << items.size() << "\n";
  // Rows cover codes 0 to kItemKindCount - 1. An item whose code falls outside that range is in
  // the total but has no row.
  for (std::int32_t code = 0; code < dd::kItemKindCount; ++code) {
    // Each row shows the code, the kind word left-aligned in 22 columns and the count
    // right-aligned in 4.
    out << "  " << code << "  " << std::left << std::setw(22) << dd::KindName(static_cast<dd::ItemKind>(code))
        << std::right << std::setw(4) << counts[code] << "\n";
  }
  // The summary is fixed text, so options added to main are not reflected here.
  out << "\nCommands:\n"
         "  ddhost items [--kind KIND] [--json]\n"
         "      the registered items in registration order, with their kind codes\n"
         "      (KIND is a code 0-9 or a word such as variable, command, menu, method)\n"
         "  ddhost describe NAME... [--set VAR=VALUE]... [--json]\n"
         "      fills each item NAME as the host would ask for it and prints what the\n"
         "      component wrote, the diagnostics it reported and any error; --set gives\n"
         "      variables current values first (integers, or floats with a decimal point)\n"
         "  ddhost menu NAME [--set VAR=VALUE]... [--lang CODE]\n"
         "      the menu tree below the menu NAME: each entry with its label, target and\n"
         "      flags, submenus opened in place; --lang picks a language (de, fr, kt)\n"
         "  ddhost run METHOD [--answer TEXT]... [--device OPTION]... [--connect URL] [--lang CODE]\n"
         "             [--set VAR=VALUE]... [--max-exchanges N] [--trace]\n"
         "      runs the method against the device and prints the dialogue, the commands\n"
         "      exchanged and the simulated device's state; answers come from --answer, then\n"
         "      from the terminal\n"
         "  ddhost read [VAR]... [--json] [--connect URL] [--trace]\n"
         "      reads variables from the device (all readable ones when none is named)\n"
         "  ddhost write VAR=VALUE... [--connect URL] [--trace]\n"
         "      checks each value, then writes it through the variable's post-edit method\n"
         "  ddhost upload --out FILE.json [--connect URL] [--device OPTION]...\n"
         "      reads the upload list from the device into a configuration file\n"
         "  ddhost diff FILE.json [OTHER.json] [--connect URL] [--device OPTION]...\n"
         "      what differs between the file and the device (or the other file); exit 1 if any\n"
         "  ddhost download FILE.json [--dry-run] [--connect URL] [--device OPTION]...\n"
         "      checks every value of the file, then writes the ones that differ from the device\n"
         "  ddhost device [--listen HOST:PORT | --serial TTY] [--device OPTION]... [--capture FILE]\n"
         "      serves the simulated device over HART-IP (default 127.0.0.1:5094) or a tty\n"
         "  Without --connect the device is the simulated one, in process; --connect takes\n"
         "  hartip://HOST[:PORT], hartip+udp://HOST[:PORT] or serial:///dev/ttyX.\n"
         "  Device options: "
      << kDeviceOptions << "\n";
  return 0;
}

}  // namespace ddhost
