// Launched argument lists captured from the launch path before conversions became typed
// values: one case a line, its name and then each argument, separated by tabs.
#pragma once

// Each line is one case: its name, then the arguments in order, all separated by tabs, because the
// paths hold spaces and must stay single arguments. The literal opens with a newline, so its first
// line is empty and readGolden skips it. Names must be unique and match cases() exactly. The rows
// show how the controls come out: frame size "640*480" becomes "-s 640x480", channel title
// "5.1(Dolby)" becomes "-ac 6", bit rate "192" becomes "192k", and both 23.97 and 23.976 become
// "24000/1001". Audio-only rows carry "-vn" where video rows carry their video options, and aac is
// written with "-f adts".
static const char LaunchedLists[] = R"golden(
avi/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
avi/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
avi/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
avi/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
avi/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
avi/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
mpeg/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	25	-s	640x480	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	25	-s	720x576	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	25	-s	640x480	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	25	-s	720x576	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	25	-s	640x480	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	25	-s	720x576	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
asf/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	msmpeg4v2	-b:v	1500k	-r	25	-s	640x480	-y	-f	asf	/out/zorvi tests/my clip@2026-12-05-14-05-09.asf
asf/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	msmpeg4v2	-b:v	1500k	-r	25	-s	720x576	-y	-f	asf	/out/zorvi tests/my clip@2026-12-05-14-05-09.asf
asf/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	msmpeg4v2	-b:v	1500k	-r	25	-s	640x480	-y	-f	asf	/out/zorvi tests/my clip@2026-12-05-14-05-09.asf
asf/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	msmpeg4v2	-b:v	1500k	-r	25	-s	720x576	-y	-f	asf	/out/zorvi tests/my clip@2026-12-05-14-05-09.asf
asf/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	msmpeg4v2	-b:v	1500k	-r	25	-s	640x480	-y	-f	asf	/out/zorvi tests/my clip@2026-12-05-14-05-09.asf
asf/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	msmpeg4v2	-b:v	1500k	-r	25	-s	720x576	-y	-f	asf	/out/zorvi tests/my clip@2026-12-05-14-05-09.asf
3gp/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	640x480	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
3gp/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	720x576	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
3gp/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	640x480	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
3gp/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	720x576	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
3gp/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	640x480	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
3gp/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	720x576	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
vob/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg2video	-b:v	1500k	-r	25	-s	640x480	-y	-f	vob	/out/zorvi tests/my clip@2026-12-05-14-05-09.vob
vob/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg2video	-b:v	1500k	-r	25	-s	720x576	-y	-f	vob	/out/zorvi tests/my clip@2026-12-05-14-05-09.vob
vob/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg2video	-b:v	1500k	-r	25	-s	640x480	-y	-f	vob	/out/zorvi tests/my clip@2026-12-05-14-05-09.vob
vob/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg2video	-b:v	1500k	-r	25	-s	720x576	-y	-f	vob	/out/zorvi tests/my clip@2026-12-05-14-05-09.vob
vob/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg2video	-b:v	1500k	-r	25	-s	640x480	-y	-f	vob	/out/zorvi tests/my clip@2026-12-05-14-05-09.vob
vob/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg2video	-b:v	1500k	-r	25	-s	720x576	-y	-f	vob	/out/zorvi tests/my clip@2026-12-05-14-05-09.vob
mov/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	mov	/out/zorvi tests/my clip@2026-12-05-14-05-09.mov
mov/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	mov	/out/zorvi tests/my clip@2026-12-05-14-05-09.mov
mov/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	mov	/out/zorvi tests/my clip@2026-12-05-14-05-09.mov
mov/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	mov	/out/zorvi tests/my clip@2026-12-05-14-05-09.mov
mov/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	mov	/out/zorvi tests/my clip@2026-12-05-14-05-09.mov
mov/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	mov	/out/zorvi tests/my clip@2026-12-05-14-05-09.mov
mp4/1(Mono)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/1(Mono)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/2(Stereo)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/2(Stereo)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/5.1(Dolby)/640*480	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	640x480	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/5.1(Dolby)/720*576	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	25	-s	720x576	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
wav/1(Mono)	-nostdin	-i	/in/my clip.avi	-acodec	pcm_s16le	-b:a	192k	-ac	1	-ar	44100	-vn	-y	-f	wav	/out/zorvi tests/my clip@2026-12-05-14-05-09.wav
wav/2(Stereo)	-nostdin	-i	/in/my clip.avi	-acodec	pcm_s16le	-b:a	192k	-ac	2	-ar	44100	-vn	-y	-f	wav	/out/zorvi tests/my clip@2026-12-05-14-05-09.wav
wav/5.1(Dolby)	-nostdin	-i	/in/my clip.avi	-acodec	pcm_s16le	-b:a	192k	-ac	6	-ar	44100	-vn	-y	-f	wav	/out/zorvi tests/my clip@2026-12-05-14-05-09.wav
mp3/1(Mono)	-nostdin	-i	/in/my clip.avi	-acodec	mp3	-b:a	192k	-ac	1	-ar	44100	-vn	-y	-f	mp3	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp3
mp3/2(Stereo)	-nostdin	-i	/in/my clip.avi	-acodec	mp3	-b:a	192k	-ac	2	-ar	44100	-vn	-y	-f	mp3	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp3
mp3/5.1(Dolby)	-nostdin	-i	/in/my clip.avi	-acodec	mp3	-b:a	192k	-ac	6	-ar	44100	-vn	-y	-f	mp3	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp3
aac/1(Mono)	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	1	-ar	44100	-vn	-y	-f	adts	/out/zorvi tests/my clip@2026-12-05-14-05-09.aac
aac/2(Stereo)	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vn	-y	-f	adts	/out/zorvi tests/my clip@2026-12-05-14-05-09.aac
aac/5.1(Dolby)	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	6	-ar	44100	-vn	-y	-f	adts	/out/zorvi tests/my clip@2026-12-05-14-05-09.aac
mp4/fps 15	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	15	-s	320x240	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/fps 20	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	20	-s	320x240	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/fps 23.97	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	24000/1001	-s	320x240	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/fps 23.976	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	24000/1001	-s	320x240	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/fps 29.97	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	30000/1001	-s	320x240	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mp4/fps 30	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg4	-b:v	1500k	-r	30	-s	320x240	-y	-f	mp4	/out/zorvi tests/my clip@2026-12-05-14-05-09.mp4
mpeg/fps 15	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	15	-s	320x240	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/fps 20	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	20	-s	320x240	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/fps 23.97	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	24000/1001	-s	320x240	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/fps 23.976	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	24000/1001	-s	320x240	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/fps 29.97	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	30000/1001	-s	320x240	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
mpeg/fps 30	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	192k	-ac	2	-ar	44100	-vcodec	mpeg1video	-b:v	1500k	-r	30	-s	320x240	-y	-f	mpeg	/out/zorvi tests/my clip@2026-12-05-14-05-09.mpeg
avi/lowest rates	-nostdin	-i	/in/my clip.avi	-acodec	mp2	-b:a	48k	-ac	2	-ar	22050	-vcodec	mpeg4	-b:v	512k	-r	25	-s	320x240	-y	-f	avi	/out/zorvi tests/my clip@2026-12-05-14-05-09.avi
aac/highest rates	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	320k	-ac	2	-ar	48000	-vn	-y	-f	adts	/out/zorvi tests/my clip@2026-12-05-14-05-09.aac
3gp/typed size with text behind	-nostdin	-i	/in/my clip.avi	-acodec	aac	-b:a	192k	-ac	2	-ar	44100	-vcodec	h264	-b:v	1500k	-r	25	-s	640x360	-y	-f	3gp	/out/zorvi tests/my clip@2026-12-05-14-05-09.3gp
)golden";
