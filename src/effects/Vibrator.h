#pragma once
// Phone vibration through the Android plug-in "com.qrn.vibrate.VibratorTool". Each pulse makes its bridge
// objects anew and keeps none of them; with the player's haptics switched off (Settings) it makes none.

namespace game {

class Vibrator {
public:
    // One pulse of strength Intensity × 10, truncated to a whole number: 0.5 gives 5, 1 gives 10. Returns
    // normally whatever the plug-in does, also when it is missing.
    static void SetVibrator(float Intensity);
};

}  // namespace game
