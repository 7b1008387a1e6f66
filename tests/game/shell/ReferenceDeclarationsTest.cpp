// Every reference that content can set on a component says whether it must be set: the loader refuses a
// level whose required reference is null before any of it is created, and the code relies on that.
#include <gtest/gtest.h>

#include "engine/assets/TypeRegistry.h"

TEST(ReferenceDeclarations, EveryReferenceFieldOfEveryTypeIsRequiredOrOptional) {
    std::vector<std::string> undeclared;
    for (const engine::TypeInfo* t : engine::TypeRegistry::Get().All())
        for (const engine::FieldInfo& f : t->fields)
            if (f.reference && f.need == engine::FieldInfo::Need::Undeclared) undeclared.push_back(t->name + "." + f.name);
    std::string list;
    for (const std::string& u : undeclared) list += "\n  " + u;
    EXPECT_TRUE(undeclared.empty()) << "reference fields that declare neither Required() nor Optional():" << list;
}
