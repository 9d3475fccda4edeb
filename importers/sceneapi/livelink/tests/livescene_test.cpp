// The live-link library's scene interface on its own, as the host reaches it through the loader:
// calls while unconnected, the id before and after connecting, a scene the renderer rejects, and
// a second connect while a scene is in progress.
#include "livelinkobject.h"
#include "livetest_support.h"
#include "orbenzalive_loader.h"
#include "qelscene_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LiveSceneTest : public ::testing::Test {
 protected:
  // The registry has to be written before the scene interface is requested, since the loader finds
  // the library through it. A fatal assertion cannot be used in a constructor, so each test checks
  // scene_ first.
  LiveSceneTest() {
    livetest::write_file(program_, "", true);
    livetest::Installation installation;
    installation.bin_name = program_;
    installation.bin_folder = livetest::folder_of(QEL_LIVELINK_LIBRARY);
    installation.resource_folder = dir_.make_dir("resources");
    installation.first_port = ports_.first();
    installation.last_port = ports_.last();
    registry_.write({installation});
    scene_ = live_get_scene_api(11, 11);
  }
  // The loader is shared by the whole process, so it is released here. This body runs before the
  // members are destroyed, while the folder and the registry entry still exist.
  ~LiveSceneTest() override { live_release(); }

  // Declared first because state_, program_ and registry_ are initialized from it, in declaration
  // order.
  qeltest::ScratchFolder dir_;
  std::string state_ = dir_.make_dir("state");
  std::string program_ = dir_.path() + "/renderer";
  livetest::PortRange ports_{2};
  livetest::TestRegistry registry_{dir_};
  qelScene_api* scene_ = nullptr;
};

TEST_F(LiveSceneTest, UnconnectedCallsAreDropped) {
  ASSERT_NE(scene_, nullptr);
  qelMatrix identity;
  EXPECT_FALSE(scene_->begin_group("g", true));
  scene_->transform(identity);
  scene_->end_group();
  EXPECT_EQ(scene_->end_animation(), 0);
  EXPECT_EQ(scene_->reserved_51(), 0);
  EXPECT_EQ(scene_->current_shader(), nullptr);
  EXPECT_FALSE(scene_->render());
  EXPECT_FALSE(scene_->disconnect());
  EXPECT_FALSE(scene_->link_request(1, 2, 3));
  // Ports that cannot exist, and a port nobody listens on.
  EXPECT_FALSE(scene_->connect("localhost", 0, 4));
  // 65535 is the largest TCP port, so this is the first value past the range.
  EXPECT_FALSE(scene_->connect("localhost", 65536, 4));
  EXPECT_FALSE(scene_->connect("127.0.0.1", ports_.first(), 1));
  EXPECT_FALSE(scene_->connect(nullptr, ports_.first(), 1));
}

TEST_F(LiveSceneTest, IdBeforeConnectNamesTheLinkAndAfterItIsAnIdLine) {
  ASSERT_NE(scene_, nullptr);
  livetest::Standin standin(state_, {"--ports", std::to_string(ports_.first()) + "-" + std::to_string(ports_.last())});
  ASSERT_TRUE(standin.running());
  scene_->id(5);
  ASSERT_TRUE(scene_->connect("localhost", standin.port(), 4));
  scene_->id(9);
  EXPECT_TRUE(scene_->begin_group("g", true));
  EXPECT_EQ(scene_->reserved_51(), 10) << "the writer's answer while connected";
  scene_->end_group();
  EXPECT_TRUE(scene_->disconnect());
  EXPECT_FALSE(scene_->disconnect());
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result, "accepted id=5 mode=4 objects=0");
  EXPECT_EQ(standin.scenes()[0].bytes.rfind("id 9\n", 0), 0u) << standin.scenes()[0].bytes;
}

TEST_F(LiveSceneTest, RejectedSceneMakesDisconnectFalse) {
  ASSERT_NE(scene_, nullptr);
  livetest::Standin standin(state_, {"--ports", std::to_string(ports_.first()) + "-" + std::to_string(ports_.last())});
  ASSERT_TRUE(standin.running());
  ASSERT_TRUE(scene_->connect("127.0.0.1", standin.port(), 1));
  scene_->printf("}\n");  // a block end without its block
  EXPECT_FALSE(scene_->disconnect());
  ASSERT_EQ(standin.scenes().size(), 1u);
  EXPECT_EQ(standin.scenes()[0].result.rfind("rejected id=0 mode=1 line 1", 0), 0u) << standin.scenes()[0].result;
}

TEST_F(LiveSceneTest, ConnectWhileConnectedEndsTheSceneInProgress) {
  ASSERT_NE(scene_, nullptr);
  livetest::Standin standin(state_, {"--ports", std::to_string(ports_.first()) + "-" + std::to_string(ports_.last())});
  ASSERT_TRUE(standin.running());
  ASSERT_TRUE(scene_->connect("localhost", standin.port(), 4));
  scene_->print("first");
  ASSERT_TRUE(scene_->connect("localhost", standin.port(), 4));
  scene_->print("second");
  EXPECT_TRUE(scene_->disconnect());
  const std::vector<livetest::ReceivedScene> scenes = standin.scenes();
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0].bytes, "#print \"first\"\n");
  EXPECT_EQ(scenes[1].bytes, "#print \"second\"\n");
}

}  // namespace
