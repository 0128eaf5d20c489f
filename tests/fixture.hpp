// A component loaded into the reference host with every item registered.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "catalog/request.hpp"
#include "methods/host.hpp"
#include "refhost/render_json.hpp"
#include "shell/dd_data_model.hpp"

namespace ddtest {

using dd::Ptr;

struct Loaded {
  refhost::RefHost host;
  dd::DDDataModel model{host};

  explicit Loaded(bool init = true) {
    if (init) host.InitAll(model);
  }

  template <class I>
  Ptr<I> Obj(const std::string& name) {
    auto object = std::dynamic_pointer_cast<I>(host.FindItem(name));
    EXPECT_TRUE(object) << name;
    return object;
  }

  // Runs a computing operation on the registered object of that name and renders
  // what the object holds afterwards.
  template <class I>
  refhost::Json Computed(Ptr<I> (dd::DDDataModel::*operation)(const dd::DDDataModel::Kernel&,
                                                              const dd::DDDataModel::Model&, const std::string&,
                                                              Ptr<I>&),
                         const std::string& name) {
    auto object = Obj<I>(name);
    (model.*operation)(host.Kernel(), host.Model(), name, object);
    return refhost::RenderObject(*host.FindItem(name));
  }

  // What the item procedures get from the component, with the default settings.
  dd::catalog::Request Request() { return {host.Kernel(), host.Model(), host, {dd::kDefaultDeviceAccessCode}}; }

  // What a host does before it asks for items that resolve through arrays.
  void FillArrays() { host.FillArraysAndCollections(model); }

  // Starts the call log afresh.
  void Log() {
    host.HostState().logging = true;
    host.HostState().log.clear();
  }
  const std::vector<std::string>& Calls() { return host.HostState().log; }
};

// Checks that fn throws dd::Error with that code; returns it for more checks.
template <class Fn>
dd::Error ExpectError(std::int32_t code, Fn&& fn) {
  try {
    fn();
  } catch (const dd::Error& e) {
    EXPECT_EQ(e.Code(), code) << e.what();
    return e;
  }
  ADD_FAILURE() << "no dd::Error thrown";
  return dd::Error(0, "", "");
}

}  // namespace ddtest
