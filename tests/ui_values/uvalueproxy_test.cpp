/*
 * Checks how a value proxy stands in for another value: what it answers without a source, what it
 * takes over from one, and what is left once that source goes away. ValueRecorder objects act as
 * targets and dependents and keep the messages they receive. Sources and recorders live on the
 * stack, so several tests detach them by hand before the scope ends.
 */
#include "ui/values/ufloatvalue.h"
#include "ui/values/uvalueproxy.h"
#include "valuerecorder.h"

#include "base/classfactory.h"
#include "platform/win32/wintypes.h"

#include <gtest/gtest.h>

TEST(UValueProxyTest, WithoutSourceItAnswersForNothing)
{
    UValueProxy proxy;
    EXPECT_EQ(proxy.getMin(), 0);
    EXPECT_EQ(proxy.getMax(), 1);
    EXPECT_TRUE(proxy.isStepwise());
    EXPECT_EQ(proxy.getUnit(), 0);
    EXPECT_EQ(proxy.getTag(), -1);
    EXPECT_EQ(proxy.getValue(), 0);
}

TEST(UValueProxyTest, TakesOverTheSourcesTargetAndTag)
{
    ValueRecorder target;
    ValueRecorder dependent;
    UIntValue source(0, 10);
    source.setTarget(&target, 7, false);
    UValueProxy proxy;
    proxy.addDependent(&dependent);
    proxy.setSource(&source);
    EXPECT_EQ(proxy.getTarget(), &target);
    EXPECT_EQ(proxy.getTag(), 7);
    EXPECT_EQ(dependent.messages.size(), 1u);
    // Setting the source it already has must not tell the dependents again, so the count stays at
    // 1.
    proxy.setSource(&source);
    EXPECT_EQ(dependent.messages.size(), 1u);

    proxy.setValue(4);
    EXPECT_EQ(source.getValue(), 4);
    proxy.removeDependent(&dependent);
    // The cast chooses the UValue overload, since the interface also declares setSource for an
    // IValue2 pointer.
    proxy.setSource(static_cast<UValue*>(nullptr));
}

TEST(UValueProxyTest, AliasKeepsItsOwnTagAndTarget)
{
    ValueRecorder target;
    UIntValue source(0, 10);
    source.setTarget(&target, 7, false);
    UAliasValue alias(&source);
    EXPECT_EQ(alias.getTag(), -1);
    EXPECT_EQ(alias.getTarget(), nullptr);
}

TEST(UValueProxyTest, SourceDestroyedLeavesProxiesWithoutSource)
{
    ValueRecorder proxyDependent;
    ValueRecorder aliasDependent;
    UValueProxy proxy;
    UAliasValue alias;
    proxy.addDependent(&proxyDependent);
    alias.addDependent(&aliasDependent);
    {
        UIntValue source(0, 10);
        proxy.setSource(&source);
        alias.setSource(&source);
        proxyDependent.messages.clear();
        // Flushing before the alias's messages are cleared delivers what setSource may have left
        // queued, so the counts below hold just the one message caused by the source's
        // destruction.
        ValueRecorder::flush();
        aliasDependent.messages.clear();
    }
    EXPECT_EQ(proxy.getSource(), nullptr);
    EXPECT_EQ(alias.getSource(), nullptr);
    ValueRecorder::flush();
    EXPECT_EQ(proxyDependent.messages, std::vector<std::int32_t>{1});
    EXPECT_EQ(aliasDependent.messages, std::vector<std::int32_t>{1});
    proxy.removeDependent(&proxyDependent);
    alias.removeDependent(&aliasDependent);
}

TEST(UValueProxyTest, FinalSourceThroughAChain)
{
    UIntValue plain(0, 1);
    UAliasValue alias(&plain);
    UValueProxy proxy(&alias);
    EXPECT_EQ(proxy.getFinalSource(), &plain);
    IValueProxy& face = proxy;
    EXPECT_EQ(face.getFinalSource(), static_cast<IValue2*>(&plain));
    proxy.setSource(static_cast<UValue*>(nullptr));
}

TEST(UValueProxyTest, SelectorFollowsItsIndex)
{
    UIntValue a(0, 1), b(0, 1), c(0, 1);
    UValueSelector selector;
    for (UValue* value : {&a, &b, &c})
        selector.addValue(value);
    // The index runs from 0 to the number of values less one, so three values give 2.
    EXPECT_EQ(selector.getIndexValue()->getMax(), 2);
    // There is no flush in this test, so the index has to notify at once for the selector to have
    // switched to b when setValue returns.
    selector.getIndexValue()->setImmediateNotify(true);
    selector.getIndexValue()->setValue(1);
    EXPECT_EQ(selector.getSource(), &b);
    selector.setSource(static_cast<UValue*>(nullptr));
}

TEST(UValueProxyTest, InterfacesOfTheSourcePassThrough)
{
    auto* created =
        ClassFactory::instance()->createByClassID(FUID(0xE0D57FEA, 0x26C34C06, 0xAAD697C8, 0xD61F8B57));
    ASSERT_NE(created, nullptr);
    void* part = nullptr;
    ASSERT_EQ(created->queryInterface(IValueProxy::iid, &part), S_OK);
    auto* proxy = static_cast<IValueProxy*>(part);
    UFloatValue source(0.0f, 1.0f);
    proxy->setSource(static_cast<IValue2*>(&source));
    EXPECT_EQ(proxy->getSource(), static_cast<IValue2*>(&source));
    // Only the source offers a precision.
    void* target = nullptr;
    ASSERT_EQ(created->queryInterface(IValuePrecision::iid, &target), S_OK);
    EXPECT_EQ(target, static_cast<IValuePrecision*>(&source));
    void* missing = nullptr;
    EXPECT_EQ(created->queryInterface(FUID(1, 2, 3, 4), &missing), E_NOINTERFACE);
    proxy->setSource(nullptr);
    // Each successful queryInterface gave a reference that has to be released. The precision
    // pointer is source's own, and source is still in scope, so it stays valid after the proxy has
    // let go of it.
    static_cast<IValuePrecision*>(target)->release();
    proxy->release();
    created->release();
}
