/*
 * Implements methods, a fixed-size character buffer local to a method, and a keyed collection. A
 * method's flags object is installed at construction, and its validity comes from a written Valid
 * slot, otherwise from the host's own setting. The character array keeps raw bytes; its text is
 * the bytes up to the first zero, and Mirror copies that text into the Text slot after each
 * change. The keyed collection holds entries whose keys are unique without regard to case; each
 * entry holds a plain value or refers to a caller's Long or Long-array local.
 */
#include "refhost/method_objects.hpp"

#include <algorithm>
#include <cctype>

#include "host/item_kind.hpp"
#include "refhost/variable_objects.hpp"

namespace refhost {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---- IDDMethod

MethodNode::MethodNode(std::shared_ptr<ModelState> s) : ItemNode(s, "IDDMethod") {
  // The flags node exists from construction, so get_ClassFlags finds it even if nothing was ever
  // stored.
  Preset("ClassFlags", std::make_shared<ClassFlagsNode>(s, "IDDMethodClassFlags", 10));
}

Ptr<dd::IDDMethodClassFlags> MethodNode::get_ClassFlags() { return GetRef<dd::IDDMethodClassFlags>("ClassFlags"); }

void MethodNode::put_Label(std::string_view text) { Put("Label", Variant::String(std::string(text))); }

void MethodNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

bool MethodNode::get_Valid() {
  Enter("get_Valid");
  const Slot* slot = Find("Valid");
  // A value written to the Valid slot overrides the host's own valid_, which starts as
  // kDefaultValid.
  return slot ? slot->value.AsBoolean() : valid_;
}

void MethodNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

Ptr<dd::IDDItem> MethodNode::get_AsItem() { return AsItem(); }

// ---- IDDLocalCharArray

void LocalCharArrayNode::put_Size(std::int32_t size) {
  Enter("put_Size", size);
  // A negative or too large size throws before anything changes.
  if (size < 0 || size > 65535) {
    throw dd::Error(dd::hresult::kInvalidArg, "IDDLocalCharArray.Size",
                    "size " + std::to_string(size) + " is outside 0 to 65535");
  }
  // Resizing discards the old contents: every byte becomes zero, so the mirrored text turns empty.
  bytes_.assign(static_cast<std::size_t>(size), '\0');
  Store("Size", Variant::Long(size));
  Mirror();
}

std::string LocalCharArrayNode::get_Text() {
  Enter("get_Text");
  // When no zero byte exists, find gives npos and the whole buffer is returned.
  return bytes_.substr(0, bytes_.find('\0'));
}

// Text longer than the array is cut at its size, as a fixed buffer would.
void LocalCharArrayNode::put_Text(std::string_view textView) {
  const std::string text(textView);
  Enter("put_Text");
  // With size 4, "hello" keeps "hell"; with size 0 nothing is kept.
  const auto kept = text.substr(0, bytes_.size());
  // Zeroing first means a shorter text leaves none of the old bytes behind it.
  std::fill(bytes_.begin(), bytes_.end(), '\0');
  std::copy(kept.begin(), kept.end(), bytes_.begin());
  Mirror();
}

std::uint8_t LocalCharArrayNode::get_Item(std::int32_t index) {
  Enter("get_Item", index);
  // Valid indexes run from 0 to size minus 1; an empty array gives an upper bound of -1.
  CheckIndex("Item", index, static_cast<std::int32_t>(bytes_.size()) - 1);
  return static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(index)]);
}

void LocalCharArrayNode::SetByte(std::size_t index, std::uint8_t value) {
  // An index past the end is ignored, yet Mirror still runs.
  if (index < bytes_.size()) bytes_[index] = static_cast<char>(value);
  Mirror();
}

void LocalCharArrayNode::Mirror() { Store("Text", Variant::String(bytes_.substr(0, bytes_.find('\0')))); }

// ---- IKeyedCollection

KeyedCollectionNode::Entry* KeyedCollectionNode::FindEntry(std::string_view key) {
  // Keys are compared in lower case, so "Key" and "KEY" find the same entry.
  const auto wanted = Lower(key);
  for (auto& entry : entries_) {
    if (Lower(entry.key) == wanted) return &entry;
  }
  return nullptr;
}

void KeyedCollectionNode::Append(Entry entry, std::string_view member) {
  // A key already present, in any case, makes the add throw and leaves the collection unchanged.
  if (FindEntry(entry.key)) {
    throw dd::Error(dd::hresult::kInvalidArg, "IKeyedCollection." + std::string(member),
                    "the key \"" + entry.key + "\" is already in the collection");
  }
  entries_.push_back(std::move(entry));
}

void KeyedCollectionNode::Add(std::string_view keyView, const Variant& value) {
  const std::string key(keyView);
  Enter("Add", key);
  Append(Entry{key, value, nullptr, {}}, "Add");
}

void KeyedCollectionNode::AddLongRef(std::string_view keyView, std::int32_t& local) {
  const std::string key(keyView);
  Enter("AddLongRef", key);
  // Only the address of the caller's local is kept, so the local must outlive the collection's use
  // of the entry.
  Append(Entry{key, Variant(), &local, {}}, "AddLongRef");
}

void KeyedCollectionNode::AddLongArrayRef(std::string_view keyView, std::span<std::int32_t> local) {
  const std::string key(keyView);
  Enter("AddLongArrayRef", key);
  Append(Entry{key, Variant(), nullptr, local}, "AddLongArrayRef");
}

std::int32_t KeyedCollectionNode::get_Count() {
  Enter("get_Count");
  return static_cast<std::int32_t>(entries_.size());
}

}  // namespace refhost
