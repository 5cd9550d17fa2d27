/*
 * Defines the shared constants and the gem counter with their load values, and lists them all in
 * one object so that ResetStatics can put them back.
 */
#include "data/game_config.h"

#include "engine/static_defaults.h"

int GameConfig::IPHONE = 1;
int GameConfig::ANDROID = 2;
float GameConfig::Game_Width = 4.8f;
float GameConfig::Game_Height = 8.0f;
int GameConfig::HighScoreClip = 1;
int GameConfig::BubbleClip = 2;
int GameConfig::GameOverClip = 3;
int GameConfig::ShootClip = 4;
int GameConfig::earnGems = 5;
int GameConfig::GemsNum = 0;
int GameConfig::SignInGemNum = 2;
bool GameConfig::GemChange = false;

// A field added above must be listed here too; otherwise ResetStatics leaves it at its last value
// and state leaks from one run to the next.
const rw::StaticDefaults kStartValues(GameConfig::IPHONE, GameConfig::ANDROID,
                                      GameConfig::Game_Width, GameConfig::Game_Height,
                                      GameConfig::HighScoreClip, GameConfig::BubbleClip,
                                      GameConfig::GameOverClip, GameConfig::ShootClip,
                                      GameConfig::earnGems, GameConfig::GemsNum,
                                      GameConfig::SignInGemNum, GameConfig::GemChange);

void GameConfig::ResetStatics() {
  kStartValues.Restore();
}
