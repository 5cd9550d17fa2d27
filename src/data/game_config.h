#pragma once
// Class-wide game constants and the gem counter.

struct GameConfig {
  static int IPHONE;         // platform code of iOS
  static int ANDROID;        // platform code of Android
  static float Game_Width;   // window width, world units
  static float Game_Height;  // window height, world units
  static int HighScoreClip;  // sound ids
  static int BubbleClip;
  static int GameOverClip;
  static int ShootClip;
  static int earnGems;
  static int GemsNum;       // the player's gems; stored under "GemNum"
  static int SignInGemNum;  // sign-in reward, drawn at start-up
  static bool GemChange;    // a score post is due at the next focus loss or quit

  // Does nothing: the values above are in place from load.
  static void init() {}
  // Puts every value back as at load.
  static void ResetStatics();
};
