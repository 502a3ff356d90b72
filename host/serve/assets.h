// The page of `vantalo serve`: the files of host/serve/web/, built into the tool.
#pragma once
#include <span>
#include <string_view>

namespace host {

struct WebAsset {
  std::string_view name;  // file name, as the page links it
  std::string_view type;  // Content-Type
  std::span<const unsigned char> bytes;
};

std::span<const WebAsset> WebAssets();

}  // namespace host
