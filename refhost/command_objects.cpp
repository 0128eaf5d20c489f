#include "refhost/command_objects.hpp"

namespace refhost {

HartCommandNode::HartCommandNode(std::shared_ptr<State> s) : ItemNode(s, "IDDHartCommand") {
  Preset("Transactions", std::make_shared<TransactionListNode>(s));
}

void HartCommandNode::put_Number(std::int32_t number) {
  Enter("put_Number", std::to_string(number));
  Store("Number", Variant::Long(number));
}

Ptr<dd::IDDTransactionList> HartCommandNode::get_Transactions() {
  Enter("get_Transactions");
  return ObjectOf<dd::IDDTransactionList>("Transactions");
}

Ptr<dd::IDDResponseCodeList> HartCommandNode::get_ResponseCodes() {
  Enter("get_ResponseCodes");
  return ObjectOf<dd::IDDResponseCodeList>("ResponseCodes");
}

void HartCommandNode::putref_ResponseCodes(const Ptr<dd::IDDResponseCodeList>& list) {
  Enter("putref_ResponseCodes");
  Store("ResponseCodes", Own(list, "putref_ResponseCodes"));
}

void HartCommandNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) { SetRef(ref); }

void HartCommandNode::put_Operation(std::int32_t operation) {
  Enter("put_Operation", std::to_string(operation));
  Store("Operation", Variant::Long(operation));
}

Ptr<dd::IDDItem> HartCommandNode::get_AsItem() { return AsItem(); }

void TransactionListNode::Add(const Ptr<dd::IDDTransaction>& transaction) {
  Enter("Add");
  if (!transaction) throw dd::Error(dd::hresult::kPointer, "IDDTransactionList.Add", "no transaction given");
  Append(Own(transaction, "Add"));
}

void TransactionNode::put_Number(std::int32_t number) {
  Enter("put_Number", std::to_string(number));
  Store("Number", Variant::Long(number));
}

Ptr<dd::IDDDataItemList> TransactionNode::get_Request() {
  Enter("get_Request");
  return ObjectOf<dd::IDDDataItemList>("Request");
}

void TransactionNode::putref_Request(const Ptr<dd::IDDDataItemList>& list) {
  Enter("putref_Request");
  Store("Request", Own(list, "putref_Request"));
}

Ptr<dd::IDDDataItemList> TransactionNode::get_Reply() {
  Enter("get_Reply");
  return ObjectOf<dd::IDDDataItemList>("Reply");
}

void TransactionNode::putref_Reply(const Ptr<dd::IDDDataItemList>& list) {
  Enter("putref_Reply");
  Store("Reply", Own(list, "putref_Reply"));
}

void DataItemListNode::Add(const Ptr<dd::IDDDataItem>& item, std::int32_t before, std::int32_t after) {
  Enter("Add", Positions(before, after));
  if (!item) throw dd::Error(dd::hresult::kPointer, "IDDDataItemList.Add", "no data item given");
  Insert(Own(item, "Add"), before, after, "Add");
}

void DataItemNode::put_Mask(std::int32_t mask) {
  Enter("put_Mask", std::to_string(mask));
  Store("Mask", Variant::Long(mask));
}

void DataItemNode::put_IsIndex(bool value) {
  Enter("put_IsIndex", BoolText(value));
  Store("IsIndex", Variant::Boolean(value));
}

void DataItemNode::put_IsInfo(bool value) {
  Enter("put_IsInfo", BoolText(value));
  Store("IsInfo", Variant::Boolean(value));
}

void DataItemNode::put_DataKind(std::int32_t kind) {
  Enter("put_DataKind", std::to_string(kind));
  Store("DataKind", Variant::Long(kind));
}

void DataItemNode::put_Value(const Variant& value) {
  Enter("put_Value", value.ToString());
  Store("Value", value, true);
}

void DataItemNode::putref_Ref(const Ptr<dd::IDDItemRef>& ref) {
  Enter("putref_Ref");
  Store("Ref", Own(ref, "putref_Ref"));
}

void ResponseCodeListNode::Add(const Ptr<dd::IDDResponseCode>& code) {
  Enter("Add");
  if (!code) throw dd::Error(dd::hresult::kPointer, "IDDResponseCodeList.Add", "no response code given");
  Append(Own(code, "Add"));
}

void ResponseCodeNode::put_Code(std::int32_t code) {
  Enter("put_Code", std::to_string(code));
  Store("Code", Variant::Long(code));
}

void ResponseCodeNode::put_Description(const std::string& text) {
  Enter("put_Description");
  Store("Description", Variant::String(text));
}

void ResponseCodeNode::put_Help(const std::string& text) {
  Enter("put_Help");
  Store("Help", Variant::String(text));
}

void ResponseCodeNode::put_Type(std::int32_t type) {
  Enter("put_Type", std::to_string(type));
  Store("Type", Variant::Long(type));
}

}  // namespace refhost
