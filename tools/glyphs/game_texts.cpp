#include "tools/glyphs/game_texts.h"

namespace glyphs {

const std::vector<GameFont>& gameTexts() {
    static const std::vector<GameFont> texts = {
        // The briefing and the status line in play.
        {20,
         {"ミッション説明", "何らかのミスでウランが空から降り注いでいる",
          "ウランが臨界量に達してしまうとやばいことになる",
          "そこで君には降ってくるウランを受け止めてもらいたい",
          "バケツが臨界量に達しないように気をつけてな", "レベル%d　　スコア%d"}},
        // The result screen's best and this game's score.
        {30, {"（ハイスコア%d点）"}},
        {50, {"%d点!!"}},
        // The title's caption, and the buttons' labels.
        {40, {"ポルメキア"}},
        {60, {"依頼書", "受取る", "スタート", "もう一度"}},
        // The countdown before play.
        {300, {"3", "2", "1"}},
    };
    return texts;
}

} // namespace glyphs
