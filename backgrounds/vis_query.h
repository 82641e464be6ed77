#pragma once
// The query object handed to a plug-in: a table of three operations whose
// first argument is the object itself (include/kelvara/vis_plugin.h).
#include <cstdint>

#include "include/kelvara/vis_plugin.h"

namespace kv {

// Owned by the plug-in's record while it is loaded.
struct VisQueryObject {
  KvVisQuery query;  // first member: the plug-in sees a KvVisQuery*
};

VisQueryObject MakeVisQueryObject();

// The answers, callable directly (the table's operations forward to them).
// QueryInt stores 1 for the keys the game knows and leaves any other value
// alone; it always answers 1.
std::uint8_t VisQueryInt(const char* key, std::int32_t* value);
// A copy of the answer that the caller frees with VisFreeString, or null.
char* VisQueryString(const char* key);
void VisFreeString(char* text);

}  // namespace kv
