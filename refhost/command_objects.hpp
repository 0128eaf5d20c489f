// Commands with their transactions, data items and response codes.
#pragma once

#include "host/commands.hpp"
#include "refhost/model_objects.hpp"

namespace refhost {

// Built on ItemNode under the name IDDHartCommand, and implements the port interface
// dd::IDDHartCommand that the IDDHartCommand face forwards to.
class HartCommandNode : public ItemNode, public dd::IDDHartCommand {
 public:
  // Also creates the command's transaction list over the same model state.
  explicit HartCommandNode(std::shared_ptr<ModelState> s);
  void put_Number(std::int32_t number) override;
  Ptr<dd::IDDTransactionList> get_Transactions() override;
  Ptr<dd::IDDResponseCodeList> get_ResponseCodes() override;
  void putref_ResponseCodes(const Ptr<dd::IDDResponseCodeList>& list) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
  void put_Operation(std::int32_t operation) override;
  Ptr<dd::IDDItem> get_AsItem() override;
};

// The list nodes take ListNode as base and differ only in the entry type their Add accepts.
class TransactionListNode : public ListNode, public dd::IDDTransactionList {
 public:
  explicit TransactionListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDTransactionList") {}
  void Add(const Ptr<dd::IDDTransaction>& transaction) override;
};

// A transaction presets nothing, so Request and Reply hold only what the putref members stored.
class TransactionNode : public Node, public dd::IDDTransaction {
 public:
  explicit TransactionNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDTransaction") {}
  void put_Number(std::int32_t number) override;
  Ptr<dd::IDDDataItemList> get_Request() override;
  void putref_Request(const Ptr<dd::IDDDataItemList>& list) override;
  Ptr<dd::IDDDataItemList> get_Reply() override;
  void putref_Reply(const Ptr<dd::IDDDataItemList>& list) override;
};

class DataItemListNode : public ListNode, public dd::IDDDataItemList {
 public:
  explicit DataItemListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDDataItemList") {}
  // Takes before and after positions besides the item, matching the three-argument Add of its
  // face.
  void Add(const Ptr<dd::IDDDataItem>& item, std::int32_t before, std::int32_t after) override;
};

// Data items have setters only here; the stored properties are not read back through this
// interface.
class DataItemNode : public Node, public dd::IDDDataItem {
 public:
  explicit DataItemNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDDataItem") {}
  void put_Mask(std::int32_t mask) override;
  void put_IsIndex(bool value) override;
  void put_IsInfo(bool value) override;
  void put_DataKind(std::int32_t kind) override;
  void put_Value(const Variant& value) override;
  void putref_Ref(const Ptr<dd::IDDItemRef>& ref) override;
};

// Like the transaction list: a one-argument Add that rejects a null code.
class ResponseCodeListNode : public ListNode, public dd::IDDResponseCodeList {
 public:
  explicit ResponseCodeListNode(std::shared_ptr<ModelState> s) : ListNode(std::move(s), "IDDResponseCodeList") {}
  void Add(const Ptr<dd::IDDResponseCode>& code) override;
};

// Code and Type are stored as Long variants, Description and Help as String variants.
class ResponseCodeNode : public Node, public dd::IDDResponseCode {
 public:
  explicit ResponseCodeNode(std::shared_ptr<ModelState> s) : Node(std::move(s), "IDDResponseCode") {}
  void put_Code(std::int32_t code) override;
  void put_Description(std::string_view text) override;
  void put_Help(std::string_view text) override;
  void put_Type(std::int32_t type) override;
};

}  // namespace refhost
