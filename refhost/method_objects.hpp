// Methods, the method-local character array and the keyed collection.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/methods.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {

class MethodNode : public ItemNode, public dd::IDDMethod {
 public:
  explicit MethodNode(std::shared_ptr<ModelState> s);
  Ptr<dd::IDDMethodClassFlags> get_ClassFlags() override;
  void put_Label(std::string_view text) override;
  void put_Help(std::string_view text) override;
  bool get_Valid() override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  Ptr<dd::IDDItem> get_AsItem() override;

  static constexpr bool kDefaultValid = true;
  // Whether the host itself holds the method runnable now.
  void SetValid(bool valid) { valid_ = valid; }

 private:
  bool valid_ = kDefaultValid;
};

class LocalCharArrayNode : public Node, public dd::IDDLocalCharArray {
 public:
  explicit LocalCharArrayNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDLocalCharArray") {}
  void put_Size(std::int32_t size) override;
  std::string get_Text() override;
  void put_Text(std::string_view text) override;
  std::uint8_t get_Item(std::int32_t index) override;

  // The host fills status arrays after an exchange.
  void SetByte(std::size_t index, std::uint8_t value);
  const std::string& Bytes() const { return bytes_; }

 private:
  void Mirror();
  std::string bytes_;
};

class KeyedCollectionNode : public Node, public dd::IKeyedCollection {
 public:
  explicit KeyedCollectionNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IKeyedCollection") {}
  void Add(std::string_view key, const Variant& value) override;
  void AddLongRef(std::string_view key, std::int32_t& local) override;
  void AddLongArrayRef(std::string_view key, std::span<std::int32_t> local) override;
  std::int32_t get_Count() override;

  // What the host reads and writes through the references while a builtin runs.
  struct Entry {
    std::string key;
    Variant value;                     // a plain value or an object
    std::int32_t* longRef = nullptr;   // a Long local, by reference
    std::span<std::int32_t> arrayRef;  // a Long array local, by reference
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  Entry* FindEntry(std::string_view key);

 private:
  void Append(Entry entry, std::string_view member);
  std::vector<Entry> entries_;
};

}  // namespace refhost
