// How the filter reads numbers and folds letter case in values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "filter/filter_text.h"

namespace qarnolog::test {
namespace {

TEST(FilterText, Numbers) {
  struct NumberCase {
    std::string_view text;
    std::optional<std::uint64_t> number;
  };
  constexpr NumberCase kNumbers[] = {
      {"12",                   12          },
      {"016",                  16          }, // leading zeros are decimal, not octal
      {"0x0004",               4           },
      {"0XfF",                 255         },
      {"18446744073709551615", UINT64_MAX  },
      {"18446744073709551616", std::nullopt}, // beyond 64 bits: a word
      {"0x10000000000000000",  std::nullopt},
      {"",                     std::nullopt}, // an empty value is no number
      {"0x",                   std::nullopt},
      {"2.0.10.256",           std::nullopt},
      {"-1",                   std::nullopt},
      {" 12",                  std::nullopt},
      {"12abc",                std::nullopt},
      {"0x12g",                std::nullopt},
  };
  for (const NumberCase& c : kNumbers) EXPECT_EQ(ReadFilterNumber(c.text), c.number) << c.text;
}

TEST(FilterText, FoldCase) {
  struct FoldCaseRow {
    std::string_view text;
    std::string_view folded;
  };
  constexpr FoldCaseRow kFolds[] = {
      {"Hello WORLD_1",            "hello world_1"           },
      {"\xC3\x89t\xC3\x89",        "\xC3\xA9t\xC3\xA9"       }, // ÉtÉ -> été
      {"\xC3\x97",                 "\xC3\x97"                }, // × stays
      {"\xD0\x81\xD0\x9F\xD0\xAF", "\xD1\x91\xD0\xBF\xD1\x8F"}, // ЁПЯ -> ёпя
      {"\xCE\xA3",                 "\xCF\x83"                }, // Σ -> σ
      {"\xE2\x82\xAC",             "\xE2\x82\xAC"            }, // € untouched
      {"\xD0",                     "\xD0"                    }, // a cut sequence passes through
      {"\xFF\xC3",                 "\xFF\xC3"                },
  };
  std::string out;
  for (const FoldCaseRow& c : kFolds) {
    FoldCase(c.text, out);
    EXPECT_EQ(out, c.folded) << c.text;
  }
}

TEST(FilterText, CharacterCount) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("abc"), 3u);
  EXPECT_EQ(CharacterCount("\xD0\x98\xD0\xBC\xD1\x8F"), 3u);
  EXPECT_EQ(CharacterCount("\xF0\x9F\x98\x80x"), 2u);
}

}  // namespace
}  // namespace qarnolog::test
