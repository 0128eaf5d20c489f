// Command objects: the command, its transactions, request and reply data items,
// and response codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/fwd.hpp"
#include "host/variant.hpp"

namespace dd {

enum class CommandOperation : std::int32_t { Read = 0, Write = 1, Command = 2 };
enum class DataItemKind : std::int32_t { Constant = 0, Reference = 1 };
enum class ResponseCodeType : std::int32_t {
  Success = 0,
  DataEntryWarning = 1,
  MiscWarning = 2,
  DataEntryError = 3,
  ModeError = 4,
  ProcessError = 5,
  MiscError = 6,
};

class IDDHartCommand : public virtual HostObject {
 public:
  virtual void put_Number(std::int32_t number) = 0;
  virtual Ptr<IDDTransactionList> get_Transactions() = 0;
  virtual Ptr<IDDResponseCodeList> get_ResponseCodes() = 0;
  virtual void putref_ResponseCodes(const Ptr<IDDResponseCodeList>& list) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
  virtual void put_Operation(std::int32_t operation) = 0;
  virtual Ptr<IDDItem> get_AsItem() = 0;
};

class IDDTransactionList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDTransaction>& transaction) = 0;
};

class IDDTransaction : public virtual HostObject {
 public:
  virtual void put_Number(std::int32_t number) = 0;
  virtual Ptr<IDDDataItemList> get_Request() = 0;
  virtual void putref_Request(const Ptr<IDDDataItemList>& list) = 0;
  virtual Ptr<IDDDataItemList> get_Reply() = 0;
  virtual void putref_Reply(const Ptr<IDDDataItemList>& list) = 0;
};

class IDDDataItemList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDDataItem>& item, std::int32_t before, std::int32_t after) = 0;
};

class IDDDataItem : public virtual HostObject {
 public:
  virtual void put_Mask(std::int32_t mask) = 0;
  virtual void put_IsIndex(bool value) = 0;
  virtual void put_IsInfo(bool value) = 0;
  virtual void put_DataKind(std::int32_t kind) = 0;
  virtual void put_Value(const Variant& value) = 0;
  virtual void putref_Ref(const Ptr<IDDItemRef>& ref) = 0;
};

class IDDResponseCodeList : public virtual HostObject {
 public:
  virtual void Add(const Ptr<IDDResponseCode>& code) = 0;
};

class IDDResponseCode : public virtual HostObject {
 public:
  virtual void put_Code(std::int32_t code) = 0;
  virtual void put_Description(std::string_view text) = 0;
  virtual void put_Help(std::string_view text) = 0;
  virtual void put_Type(std::int32_t type) = 0;
};

}  // namespace dd
