/*
 * Follows the execution order table from creation to destruction: while it exists, each registered
 * type has the default entry and the object model's global queries answer from it, and after its
 * destruction both accessors return null.
 */
#include <gtest/gtest.h>

#include "Runtime/Scripting/ClassExecutionOrderTable.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
TEST(ClassExecutionOrderTable, EveryRegisteredTypeStartsAtTheDefaultsAndTheTableServesTheObjectModel)
{
    CreateClassExecutionOrderTable();
    ClassExecutionOrderTable* table = GetClassExecutionOrderTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetClassExecutionOrder(), table);
    for (uint32_t i = 0; i < GetTypeCount(); ++i)
    {
        const ClassExecutionOrderEntry* entry = table->GetEntry(GetTypeByIndex(i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->loadCategory, 19);
        EXPECT_EQ(entry->executionOrder, 0);
    }
    EXPECT_EQ(QueryTypeLoadCategory(GetClassType(kClassRow_GameObject)), 19);
    // A null type is allowed and gets the default category.
    EXPECT_EQ(table->GetTypeLoadCategory(nullptr), 19);

    GameObject* gameObject = CreateObject<GameObject>();
    EXPECT_EQ(QueryExecutionOrder(gameObject->GetInstanceID()), 0);
    EXPECT_EQ(table->GetExecutionOrderForObject(gameObject->GetInstanceID(), GetClassType(kClassRow_Transform)), 0);
    // The object has the default order 0, and comparing it with id 0 must not place it first.
    EXPECT_FALSE(table->CompareExecutionOrder(gameObject->GetInstanceID(), 0));
    // The id is copied because the object cannot be asked after its deletion; an id without an
    // object still gets order 0.
    const int32_t id = gameObject->GetInstanceID();
    DeleteObject(gameObject);
    EXPECT_EQ(table->GetExecutionOrderForInstanceID(id), 0);

    DestroyClassExecutionOrderTable();
    EXPECT_EQ(GetClassExecutionOrder(), nullptr);
    EXPECT_EQ(GetClassExecutionOrderTable(), nullptr);
}
}
