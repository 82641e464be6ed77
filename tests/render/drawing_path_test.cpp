// The drawing path chosen before the window opens: the software path for a
// window at its natural size, the scaling (OpenGL) path when scaling is
// asked for; what the user set in the environment is never changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "render/video.h"

namespace kv {
namespace {

const char* const kVariables[] = {"SDL12COMPAT_OPENGL_SCALING", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION",
                                  "SDL12COMPAT_WINDOW_SCALING"};

std::optional<std::string> Get(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

class DrawingPath : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) unsetenv(name);
    ChooseDrawingPath(video_, Scaled());  // forget what an earlier test set
  }
  void TearDown() override {
    ChooseDrawingPath(video_, Scaled());
    for (const char* name : kVariables) unsetenv(name);
  }
  kv::Video video_;  // remembers which variables it set
  static VideoOptions Scaled() {
    VideoOptions o;
    o.fullScreen = true;
    return o;
  }
};

TEST_F(DrawingPath, ScalingAskedFor) {
  struct Case {
    const char* name;
    bool fullScreen;
    double scale;
    const char* environmentScale;  // SDL12COMPAT_WINDOW_SCALING, or null
    bool scaled;
  } cases[] = {
      {"window", false, 0.0, nullptr, false},
      {"full screen", true, 0.0, nullptr, true},
      {"/scale:2", false, 2.0, nullptr, true},
      {"/scale:1", false, 1.0, "3", false},
      {"/scale:1.5", false, 1.5, nullptr, true},
      {"scaling from the environment", false, 0.0, "2", true},
      {"scaling 1 from the environment", false, 0.0, "1", false},
      {"empty scaling in the environment", false, 0.0, "", false},
  };
  for (const Case& c : cases) {
    if (c.environmentScale) setenv("SDL12COMPAT_WINDOW_SCALING", c.environmentScale, 1);
    else unsetenv("SDL12COMPAT_WINDOW_SCALING");
    VideoOptions o;
    o.fullScreen = c.fullScreen;
    o.windowScale = c.scale;
    EXPECT_EQ(ScalingAsked(o), c.scaled) << c.name;
    EXPECT_EQ(ChooseDrawingPath(video_, o), !c.scaled) << c.name;
    EXPECT_EQ(Get("SDL_RENDER_DRIVER"), c.scaled ? std::nullopt : std::optional<std::string>("software")) << c.name;
    EXPECT_EQ(Get("SDL12COMPAT_OPENGL_SCALING"), c.scaled ? std::nullopt : std::optional<std::string>("0")) << c.name;
  }
}

TEST_F(DrawingPath, TheUsersOwnSettingsStay) {
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1);
  EXPECT_TRUE(ChooseDrawingPath(video_, VideoOptions{}));
  EXPECT_EQ(Get("SDL_RENDER_DRIVER"), "opengl");
  EXPECT_EQ(Get("SDL_FRAMEBUFFER_ACCELERATION"), "0");
  // A later start in full screen takes back only what the game set.
  EXPECT_FALSE(ChooseDrawingPath(video_, Scaled()));
  EXPECT_EQ(Get("SDL_RENDER_DRIVER"), "opengl");
  EXPECT_EQ(Get("SDL12COMPAT_OPENGL_SCALING"), "0");
  EXPECT_EQ(Get("SDL_FRAMEBUFFER_ACCELERATION"), std::nullopt);
}

}  // namespace
}  // namespace kv
