/*
 * Stores what the COM faces hand to HART command objects: each setter saves its value under a
 * property name with Put, PutVariant or PutRef, each getter reads a name back with GetRef, and
 * each list Add rejects null, takes the entry through Own and appends or inserts it. A command
 * presets its transaction list when built, while response codes, requests and replies hold only
 * what a putref stored.
 */
#include "refhost/command_objects.hpp"

namespace refhost {

HartCommandNode::HartCommandNode(std::shared_ptr<ModelState> s) : ItemNode(s, "IDDHartCommand") {
  // There is no putref for Transactions, so this preset list, sharing the model state s, is the
  // one every get_Transactions returns.
  Preset("Transactions", std::make_shared<TransactionListNode>(s));
}

void HartCommandNode::put_Number(std::int32_t number) { Put("Number", Variant::Long(number)); }

Ptr<dd::IDDTransactionList> HartCommandNode::get_Transactions() {
  return GetRef<dd::IDDTransactionList>("Transactions");
}

Ptr<dd::IDDResponseCodeList> HartCommandNode::get_ResponseCodes() {
  return GetRef<dd::IDDResponseCodeList>("ResponseCodes");
}

void HartCommandNode::putref_ResponseCodes(const Ptr<dd::IDDResponseCodeList>& list) { PutRef("ResponseCodes", list); }

// A command's Ref goes through SetRef, not a named property as DataItemNode's Ref does.
void HartCommandNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

void HartCommandNode::put_Operation(std::int32_t operation) { Put("Operation", Variant::Long(operation)); }

Ptr<dd::IDDItem> HartCommandNode::get_AsItem() { return AsItem(); }

void TransactionListNode::Add(const Ptr<dd::IDDTransaction>& transaction) {
  // Enter runs before the null check, so a rejected Add is still entered.
  Enter("Add");
  if (!transaction) throw dd::Error(dd::hresult::kPointer, "IDDTransactionList.Add", "no transaction given");
  Append(Own(transaction, "Add"));
}

void TransactionNode::put_Number(std::int32_t number) { Put("Number", Variant::Long(number)); }

Ptr<dd::IDDDataItemList> TransactionNode::get_Request() { return GetRef<dd::IDDDataItemList>("Request"); }

void TransactionNode::putref_Request(const Ptr<dd::IDDDataItemList>& list) { PutRef("Request", list); }

Ptr<dd::IDDDataItemList> TransactionNode::get_Reply() { return GetRef<dd::IDDDataItemList>("Reply"); }

void TransactionNode::putref_Reply(const Ptr<dd::IDDDataItemList>& list) { PutRef("Reply", list); }

void DataItemListNode::Add(const Ptr<dd::IDDDataItem>& item, std::int32_t before, std::int32_t after) {
  // before and after go unchanged to both Enter and Insert; their meaning is Insert's.
  Enter("Add", before, after);
  if (!item) throw dd::Error(dd::hresult::kPointer, "IDDDataItemList.Add", "no data item given");
  Insert(Own(item, "Add"), before, after, "Add");
}

void DataItemNode::put_Mask(std::int32_t mask) { Put("Mask", Variant::Long(mask)); }

void DataItemNode::put_IsIndex(bool value) { Put("IsIndex", Variant::Boolean(value)); }

void DataItemNode::put_IsInfo(bool value) { Put("IsInfo", Variant::Boolean(value)); }

void DataItemNode::put_DataKind(std::int32_t kind) { Put("DataKind", Variant::Long(kind)); }

// Value is an arbitrary Variant, so it goes through PutVariant rather than Put.
void DataItemNode::put_Value(const Variant& value) { PutVariant("Value", value); }

void DataItemNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { PutRef("Ref", ref); }

void ResponseCodeListNode::Add(const Ptr<dd::IDDResponseCode>& code) {
  Enter("Add");
  if (!code) throw dd::Error(dd::hresult::kPointer, "IDDResponseCodeList.Add", "no response code given");
  Append(Own(code, "Add"));
}

void ResponseCodeNode::put_Code(std::int32_t code) { Put("Code", Variant::Long(code)); }

// The view is copied into a std::string because Variant::String takes an owned string.
void ResponseCodeNode::put_Description(std::string_view text) {
  Put("Description", Variant::String(std::string(text)));
}

void ResponseCodeNode::put_Help(std::string_view text) { Put("Help", Variant::String(std::string(text))); }

void ResponseCodeNode::put_Type(std::int32_t type) { Put("Type", Variant::Long(type)); }

}  // namespace refhost
