/*
 * Passes each step of a stage on to its layers, in drawing order. Add keeps the list sorted by
 * slot, so the other methods just walk it from back to front. Present is the exception: it gathers
 * the layers' mutexes first.
 */
#include "backgrounds/stage_layer.h"

#include <algorithm>
#include <chrono>

#include "render/skin.h"

namespace kv {

void StageView::Add(StageLayerSlot slot, std::unique_ptr<StageLayer> layer) {
  if (!layer) return;
  // Finds the first entry of a later slot, so a new layer lands behind those of its own slot. With
  // Background, Playfield and Overlay present, another Playfield goes in just before Overlay.
  const auto after = std::upper_bound(layers_.begin(), layers_.end(), slot,
                                      [](StageLayerSlot s, const Entry& e) { return s < e.slot; });
  layers_.insert(after, Entry{slot, std::move(layer)});
}

void StageView::Load(const StagePlay& play) {
  // Decoded here, before the music starts: a decode inside a stage frame
  // would show as a hitch.
  if (play.skin != nullptr) EnsureSkinSheets(*play.skin, kStageSkinSheets);
  for (Entry& e : layers_) e.layer->Load(play);
}

void StageView::Update(const StagePlay& play) {
  for (Entry& e : layers_) e.layer->Update(play);
}

void StageView::Draw(const StagePlay& play) {
  for (Entry& e : layers_) e.layer->Draw(play);
}

void StageView::StartPlaying(bool threads) {
  for (Entry& e : layers_) e.layer->StartPlaying(threads);
}

void StageView::StopPlaying() {
  for (Entry& e : layers_) e.layer->StopPlaying();
}

bool StageView::Present(const std::function<void()>& present) {
  // Owns the locks until the method returns, so they cover the present and are also let go when a
  // later layer's mutex times out.
  std::vector<std::unique_lock<std::timed_mutex>> held;
  for (Entry& e : layers_) {
    std::timed_mutex* mutex = e.layer->PresentMutex();
    if (mutex == nullptr) continue;
    std::unique_lock lock(*mutex, std::defer_lock);
    // The limit is per mutex: three busy layers can hold up one frame for nearly 150 ms.
    if (!lock.try_lock_for(std::chrono::milliseconds(50))) return false;
    held.push_back(std::move(lock));
  }
  if (present) present();
  return true;
}

void StageView::Unload() {
  for (Entry& e : layers_) e.layer->Unload();
}

}  // namespace kv
