// ddhost menu: the menu tree below one menu, as a host shows it: every entry
// with its label as the item's own procedure writes it, its flags, and the
// submenus opened in place.
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/item_kind.hpp"
#include "refhost/multilingual.hpp"
#include "services/menu_walk.hpp"
#include "tools/ddhost/commands.hpp"

namespace ddhost {

bool IsLanguageCode(std::string_view code) {
  return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

namespace {

using dd::Ptr;

class TreePrinter {
 public:
  TreePrinter(Session& session, std::string language) : session_(session), language_(std::move(language)) {}

  void PrintMenu(const Ptr<refhost::ItemNode>& menu, const std::string& name, int depth) {
    open_.insert(name);
    Fill(menu, name);  // asked once: the walk keeps what it was told
    int position = 0;
    for (const auto& entry : walk_.Entries(name)) PrintEntry(entry, ++position, depth);
    open_.erase(name);
  }

  // "Label  (kind name)" with the label in the language asked for, or
  // "name  (kind, no label)" for an item that has none.
  std::string Heading(const Ptr<refhost::ItemNode>& item, const std::string& name, std::string_view kind) {
    Fill(item, name);
    const auto* label = item->Find("Label");
    if (!label) return name + "  (" + std::string(kind) + ", no label)";
    return refhost::PickLanguage(label->value.AsString(), language_) + "  (" + std::string(kind) + " " + name + ")";
  }

 private:
  // Each item is asked for once, as a host caches what it has been told.
  void Fill(const Ptr<refhost::ItemNode>& item, const std::string& name) {
    if (!filled_.insert(name).second) return;
    if (item->RefNode()->Kind() == dd::Code(dd::ItemKind::Menu)) {
      walk_.Ask(name, dd::Code(dd::ItemKind::Menu));
    } else {
      Compute(session_, item, name);
    }
  }

  static std::string Flags(const refhost::MenuEntry& entry) {
    std::string out;
    for (const auto& [flag, word] :
         {std::pair{entry.displayValue, "DisplayValue"}, std::pair{entry.readOnly, "ReadOnly"}}) {
      if (!flag) continue;
      out += out.empty() ? "  [" : ", ";
      out += *flag ? word : std::string(word) + "=False";
    }
    return out.empty() ? out : out + "]";
  }

  void PrintEntry(const refhost::MenuEntry& entry, int position, int depth) {
    std::cout << std::string(static_cast<std::size_t>(4 * depth), ' ') << position << ". ";
    if (entry.name.empty()) {
      std::cout << "(null entry: the reference did not resolve)" << Flags(entry) << "\n";
      return;
    }
    const auto& name = entry.name;
    const auto kind = entry.kind;
    const auto kindName = dd::KindName(static_cast<dd::ItemKind>(kind));
    const auto& item = entry.item;
    if (!item) {
      std::cout << name << "  (" << kindName << ", not registered)" << Flags(entry) << "\n";
      return;
    }
    std::cout << Heading(item, name, kindName) << Flags(entry) << "\n";
    if (kind != dd::Code(dd::ItemKind::Menu)) return;
    if (open_.contains(name)) {
      std::cout << std::string(static_cast<std::size_t>(4 * depth + 4), ' ') << "(open above: not repeated)\n";
      return;
    }
    PrintMenu(item, name, depth + 1);
  }

  Session& session_;
  std::string language_;
  refhost::MenuWalk walk_{session_.host, session_.model};
  std::set<std::string> filled_;
  std::set<std::string> open_;  // the menus on the way from the top to here
};

}  // namespace

int Menu(Session& session, const std::string& name, const std::vector<std::string>& settings,
         const std::string& language) {
  const auto menu = session.host.Items().Find(name, dd::Code(dd::ItemKind::Menu));
  if (!menu) throw UsageError{"no menu named '" + name + "' is registered (see 'ddhost items --kind menu')"};
  if (!language.empty() && !IsLanguageCode(language)) {
    throw UsageError{"--lang takes a two-letter language code such as de, not '" + language + "'"};
  }
  ConnectWith(session, settings);

  const auto firstMessage = session.host.Diagnostics().size();
  TreePrinter printer(session, language);
  std::cout << printer.Heading(menu, name, dd::KindName(dd::ItemKind::Menu)) << "\n";
  printer.PrintMenu(menu, name, 1);
  const auto& messages = session.host.Diagnostics();
  std::cout << "diagnostics:" << (messages.size() == firstMessage ? " none" : "") << "\n";
  for (auto i = firstMessage; i < messages.size(); ++i) std::cout << "  " << messages[i] << "\n";
  return 0;
}

}  // namespace ddhost
