#include "ui/description/uanimationexecutor.h"

#include "base/updatehandler.h"
#include "ui/graphics/uanimatedbitmap.h"
#include "ui/values/uanimation.h"

MetaClass UAnimationExecutor::metaClassRecord("UAnimationExecutor", nullptr, nullptr,
                                              &UIEventHandler::metaClassRecord);

UAnimationExecutor::UAnimationExecutor(UAnimation* animation, UAnimatedBitmap* bitmap)
    : animation(animation), bitmap(bitmap)
{
    if (bitmap)
        bitmap->addRef();
    // The end of a run reaches the executor as a change of the animation.
    UpdateHandler::instance(true);
    if (animation)
        animation->addDependent(this);
}

UAnimationExecutor::~UAnimationExecutor()
{
    if (animation)
    {
        animation->removeDependent(this);
        animation->stop();
        releaseBitmap();
        animation->release();
    }
    if (bitmap)
        bitmap->release();
}

void UAnimationExecutor::releaseBitmap()
{
    // The bitmap does not count its running animation: it must not keep one
    // that has ended or is going.
    if (bitmap && bitmap->getRunningAnimation() == animation)
        bitmap->setRunningAnimation(nullptr);
}

void UAnimationExecutor::start()
{
    if (!animation)
        return;
    animation->start();
    if (bitmap)
        bitmap->setRunningAnimation(animation);
}

void UAnimationExecutor::stop(bool immediately)
{
    if (!animation)
        return;
    if (immediately)
        animation->stop();
    else
        animation->finish();
}

void UAnimationExecutor::updateFrom(CmObject* changed, std::int32_t message)
{
    if (!animation || changed != animation || message != 1)
    {
        UIEventHandler::updateFrom(changed, message);
        return;
    }
    releaseBitmap();
    animation->invalidateView(false);
    finished();
}
