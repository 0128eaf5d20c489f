// The page's files, built into the program.
#pragma once

#include <string_view>
#include <vector>

namespace web {

struct Asset {
  std::string_view path;  // as served, e.g. "/app.js"
  std::string_view type;  // the content type
  std::string_view body;
};

const std::vector<Asset>& Assets();

}  // namespace web
