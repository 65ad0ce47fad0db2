/*
 * Checks a wrapper around the user's prompts that runs a callback before each one and then passes
 * the call and its answer through.
 */
#include "app/prepared_prompts.h"

#include <gtest/gtest.h>

#include "support/fake_prompts.h"

namespace pixolan {
namespace {

TEST(PreparedPrompts, PrepareBeforeEveryQuestionAndMessageThenHandItOn) {
  fixture::FakePrompts user;
  user.batch.tilesets = true;
  user.samples.accepted = true;
  std::vector<std::string> order;
  PreparedPrompts prompts(user, [&] {
    // The count is taken inside the callback, before the inner prompt sees the call. It therefore
    // starts at 0 asked; a callback run afterwards would start at 1.
    order.push_back("prepared, " +
                    std::to_string(static_cast<int>(user.messages.size()) + user.batch_asked +
                                   user.samples_asked) +
                    " asked");
  });
  prompts.message_box("caption", "text");
  EXPECT_TRUE(prompts.ask_batch_export().tilesets);
  EXPECT_TRUE(prompts.ask_sample_options().accepted);
  EXPECT_EQ(order, (std::vector<std::string>{"prepared, 0 asked", "prepared, 1 asked",
                                             "prepared, 2 asked"}));
  EXPECT_EQ(user.messages, (std::vector<std::pair<std::string, std::string>>{{"caption", "text"}}));
  EXPECT_EQ(user.batch_asked, 1);
  EXPECT_EQ(user.samples_asked, 1);
}

}  // namespace
}  // namespace pixolan
