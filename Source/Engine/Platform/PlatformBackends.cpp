// The real back ends (SDL window and input, OpenGL, OpenAL Soft, FFmpeg) live in the folders
// beside this file and are linked into the executable only; tests run on the null back ends.
