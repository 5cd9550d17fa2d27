#include "data/game_config.h"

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

void GameConfig::ResetStatics() {
  IPHONE = 1;
  ANDROID = 2;
  Game_Width = 4.8f;
  Game_Height = 8.0f;
  HighScoreClip = 1;
  BubbleClip = 2;
  GameOverClip = 3;
  ShootClip = 4;
  earnGems = 5;
  GemsNum = 0;
  SignInGemNum = 2;
  GemChange = false;
}
