/*
 * Builds a banner out of the advert widgets and keeps its visibility in step with a shared
 * SimulatedAdState. Create makes a root at the banner's anchor with the coloured strip inside it,
 * and LateUpdate then compares the strip with the state each time it runs. A click on the strip
 * goes through Tap to the network, which raises the events.
 */
#include "platform/ads/TestBannerWidget.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ads/TestAdWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kv::ads {

TestBannerWidget* TestBannerWidget::Create(const std::shared_ptr<SimulatedAdNetwork>& network,
                                           std::shared_ptr<SimulatedAdState> state, AdSize size,
                                           AdPosition position, const AdEvent<>& opening,
                                           const AdEvent<>& closed) {
    if (!World::Current()) return nullptr;
    GameObject* canvas = network->AdvertCanvas();
    const bool medium = size == AdSize::MediumRectangle;
    Vector2 anchor = BannerAnchor(position);
    GameObject* root = AddRect(canvas->transform(), medium ? "TestMediumBanner" : "TestBanner", anchor,
                               anchor, anchor, {0, 0}, BannerCanvasSize(size));
    GameObject* content = AddFullPanel(root->transform(), "Advert", Color(0.13f, 0.45f, 0.85f, 1.0f));
    AddLabel(content, "Label", medium ? "Test advert: medium rectangle" : "Test advert: banner", 32)
        ->SetColor(Color::white);
    auto* button = content->AddComponent<Button>();

    // The widget sits on the root and not on the strip, because Refresh switches the strip off and
    // must stay able to switch it on again.
    auto* widget = root->AddComponent<TestBannerWidget>();
    widget->network_ = network;
    widget->state_ = std::move(state);
    widget->opening_ = opening;
    widget->closed_ = closed;
    widget->content_ = content;
    button->onClick.AddListener([widget] { widget->Tap(); });
    // Sets the strip to the state now, without waiting for the first LateUpdate.
    widget->Refresh();
    return widget;
}

void TestBannerWidget::LateUpdate() {
    Refresh();
}

void TestBannerWidget::Refresh() {
    GameObject* c = content_.get();
    if (!c || !state_) return;
    bool show = state_->visible();
    // Calls SetActive only when the state has changed, as this runs over and over.
    if (c->activeSelf() != show) c->SetActive(show);
}

void TestBannerWidget::Tap() {
    if (!network_) return;
    network_->RaiseSoon(opening_);
    network_->RaiseSoon(closed_);
}

}  // namespace kv::ads
